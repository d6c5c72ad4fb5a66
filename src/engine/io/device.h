#pragma once
// What the program knows of the device it runs on.

#include <string>

namespace eng {

class Device {
  public:
    // A stable identifier of this installation: 32 lower-case hexadecimal digits, random, made on
    // first use and kept owner-only in the data folder ("device.id"). When the file cannot be
    // written the id still holds for the rest of the run (logged once), so callers always get one.
    [[nodiscard]] static std::string Id();
    // The local time zone's offset from UTC now, in seconds east (China: 28800).
    [[nodiscard]] static int TimeZoneOffsetSeconds();
    // Forgets the id read so far; for a change of data folder and for tests.
    static void Reset();
};

}  // namespace eng
