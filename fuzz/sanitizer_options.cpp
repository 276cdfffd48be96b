// Defaults of the sanitizer runtimes, built into every executable of a
// sanitizer build. Programs started by the end-to-end tests get a clean
// environment, so these hold there too: a sanitizer report ends the program
// with status 86, which no test mistakes for the run-time error's status 1.
extern "C" {

__attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "exitcode=86:detect_leaks=1:abort_on_error=0";
}

__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
  return "exitcode=86:print_stacktrace=1:halt_on_error=1";
}

__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "exitcode=86";
}

}  // extern "C"
