/*
 * Keeps one process-wide pointer to the current text sink, initially null.
 */
#include "platform/textsink.h"

namespace plat {
namespace {
TextSink* g_sink = nullptr;
}

TextSink* CurrentTextSink() { return g_sink; }
void SetTextSink(TextSink* sink) { g_sink = sink; }

}  // namespace plat
