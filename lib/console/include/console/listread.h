// Free-format (list-directed) input of numbers.
//
// Values are separated by blanks, tabs, commas and record ends. Two commas in
// a row (or a comma first in the read) leave an item unchanged; "r*value"
// repeats a value r times and "r*" leaves r items unchanged; "/" ends the read,
// leaving the remaining items unchanged; a short record continues on the next
// one; values left at the end of the last record used are ignored. Anything
// that is not a number, or a number that single precision cannot hold, is an
// error. One reader serves console answers and file records.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace con {

// Supplies records one at a time; returns false at the end of the input.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual bool Next(std::string& record) = 0;
};

enum class ListStatus {
  kOk,     // every item read, or the read ended with "/"
  kEnd,    // the input ended before all items were read
  kError,  // a field that is not a number
};

ListStatus ListRead(RecordSource& source, std::span<float> items);
ListStatus ListRead(RecordSource& source, std::span<double> items);

// One number in the list-directed form (sign, digits, point, exponent with
// E, D, e or d); false for anything else or a value out of range.
bool ParseListNumber(std::string_view text, double& value);

// The same reads with another number conversion in place of ParseListNumber
// (a reference to test and measure it against): the walk over the records,
// the separators and the repeat counts stay the reader's own.
using NumberParser = bool (*)(std::string_view text, double& value);
ListStatus ListRead(RecordSource& source, std::span<float> items, NumberParser parse);
ListStatus ListRead(RecordSource& source, std::span<double> items, NumberParser parse);

// Whether every field of RECORD (up to a "/" or ^Z) is a value of the
// list-directed form: a number, "r*number" or "r*"; blank and comma
// separators only also pass.
bool RecordReadable(std::string_view record);

// Reads items from the console: a non-number or the end of input is the
// unhandled input error.
void ReadValues(std::span<float> items);

}  // namespace con
