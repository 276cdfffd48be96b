// Records for the free-format reader from a list of lines, for the tests of
// the readers.
#pragma once

#include <string>
#include <vector>

#include "console/listread.h"

namespace e2e {

class Lines : public con::RecordSource {
 public:
  explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool Next(std::string& record) override {
    if (at_ >= lines_.size()) return false;
    record = lines_[at_++];
    return true;
  }
  // The number of records handed out so far.
  std::size_t used() const { return at_; }

 private:
  std::vector<std::string> lines_;
  std::size_t at_ = 0;
};

}  // namespace e2e
