// A progress line on stderr: rewritten in place on a terminal; elsewhere (a
// pipe, a log file) one plain line per report, with no carriage returns.
#pragma once

namespace scopeapp {

class ProgressLine {
  public:
    ProgressLine();
    ~ProgressLine() { finish(); }
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    // printf-style text of the current state.
    void show(const char *format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Ends a line left open on a terminal.
    void finish();
    // Whether stderr is a terminal (the line is rewritten in place).
    bool terminal() const { return terminal_; }

  private:
    bool terminal_;
    bool open_ = false;
};

} // namespace scopeapp
