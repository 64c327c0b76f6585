// Reads the system's font configuration on a thread of its own while Qt starts. fontconfig
// parses its files the first time a font is asked for (over a quarter of the instructions
// the daily program's first window takes); begun before the QApplication is made, the parsing
// runs beside Qt's own start on the other core instead of after it.
//
//     FontConfigurationWarmUp warmUp;          // before the QApplication is made
//     QApplication application(argc, argv);    // meanwhile on this thread
//
// fontconfig makes its configuration once for the whole process, safely across threads; Qt's
// font database then finds it made. The destructor waits for the thread.
#pragma once

#include <thread>

namespace kestrum {

class FontConfigurationWarmUp {
  public:
    FontConfigurationWarmUp();
    ~FontConfigurationWarmUp();
    FontConfigurationWarmUp(const FontConfigurationWarmUp&) = delete;
    FontConfigurationWarmUp& operator=(const FontConfigurationWarmUp&) = delete;

  private:
    std::thread thread_;
};

}  // namespace kestrum
