// Text fields and free-form numbers.
//
// Texts are std::string values read with blank-padded semantics: trailing
// blanks do not count, a TAB counts as a blank wherever fields are cut.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace con {

// Position (1-based) of the last non-blank character, 0 for an all-blank text.
int TrimLen(std::string_view text);
// The text up to its trimmed length.
std::string Trim(std::string_view text);
// Whether a text is all blank (or empty).
inline bool IsBlank(std::string_view text) { return TrimLen(text) == 0; }
// The largest length up to N at which TEXT can be cut without splitting a
// UTF-8 character (N itself for text that is not UTF-8 there).
std::size_t CharBoundary(std::string_view text, std::size_t n);
// The text cut to at most n characters (bytes), never inside a UTF-8
// character.
std::string Cut(std::string_view text, std::size_t n);
// The text upper-cased ('a'..'z' only).
std::string UpperCased(std::string_view text);
// Whether an answer keeps the default: blank or a lone "/".
bool KeepsDefault(std::string_view answer);

void LeftJustify(std::string& text);
void BlankTabs(std::string& text);
// Cuts the first blank- or comma-ended field off LINE (one separator is
// consumed, so an empty field is possible). FLEN = field length, LLEN = the
// trimmed length of what is left.
void NextField(std::string& field, int& flen, std::string& line, int& llen);
// As NextField, but leading commas are skipped first.
void NextToken(std::string& token, int& tlen, std::string& line, int& llen);
// The words of LINE as NextToken cuts them (blank- or comma-separated, empty
// ones dropped).
std::vector<std::string> Tokens(std::string_view line);
char UpCase(char c);
// The part of PATH after its last '\', ':' or '/'.
std::string StripPath(std::string_view path);
// The number in TEXT, 0.0 when there is none; a mistyped number is reported
// and asked for again at the console.
float ReadNum(std::string_view text);
// The number in the N-th blank- or comma-separated field of TEXT (the last
// field when there are fewer).
float GetNthNum(int n, std::string_view text);
// A column number given as a number (a switch value): its integer part, 0 for
// one below 1 (or not a number), and 1000000 for one beyond any record (the
// reader refuses it), never a conversion out of range.
int ColumnNumber(float v);
// Two to four values from one answer; values not given keep their defaults.
// A blank answer or "/" keeps all; text from the first "/" on is ignored.
// ANSWER is consumed.
void Parse2Num(std::string& answer, float& a, float& b);
void Parse3Num(std::string& answer, float& a, float& b, float& c);
void Parse4Num(std::string& answer, float& a, float& b, float& c, float& d);
// The number of fields Parse2Num .. Parse4Num cut from ANSWER (blanks,
// tabs and commas separate, an empty field between commas counts; text from
// the first "/" on is ignored; a blank answer or "/" has none).
int CountFields(std::string_view answer);

}  // namespace con
