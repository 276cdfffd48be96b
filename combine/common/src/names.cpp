/*
 * Splits a line into names by repeated con::NextToken calls until no length remains, keeping order
 * and duplicates and skipping empty tokens.
 */
#include "combine/names.h"

#include "console/text.h"

namespace combine {

std::vector<std::string> NamesOfLine(std::string_view line) {
  std::vector<std::string> names;
  std::string rest(line);
  int llen = con::TrimLen(rest);
  std::string token;
  int tlen = 0;
  while (llen > 0) {
    con::NextToken(token, tlen, rest, llen);
    if (tlen > 0) names.push_back(token.substr(0, static_cast<std::size_t>(tlen)));
  }
  return names;
}

}  // namespace combine
