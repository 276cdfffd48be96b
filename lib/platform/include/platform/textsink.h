// Where console text goes besides stdout.
//
// While a graphics mode is on, the screen layer installs a sink so that every
// console record and every echoed answer is also drawn in the text window of
// the framebuffer. The console calls the sink; the platform knows nothing of
// records or carriage control.
#pragma once

#include <string_view>

namespace plat {

class TextSink {
 public:
  virtual ~TextSink() = default;
  // Text to show at the cursor; '\n' starts a new line, '\r' returns to column 1.
  virtual void Put(std::string_view text) = 0;
  // Called before the console blocks for a line or a key (refresh, snapshot).
  virtual void BeforeInput() {}
  // Whether the row at the cursor shows a character other than a blank.
  virtual bool RowShowsText() const { return false; }
};

// The installed sink, or nullptr.
TextSink* CurrentTextSink();
void SetTextSink(TextSink* sink);

}  // namespace plat
