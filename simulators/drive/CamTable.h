#pragma once

// The cam table the drive receives through the cam steps (coded commands
// 123 to 127) and keeps once the store command (96) follows them:
//   123 begins a table; 124 a profile (its number, 2 digits); 125 a segment
//   (master width, 8 digits; master step, 4; a zero byte); 126 point steps
//   (their count in two decimal digits, then 4 digits each, 16-bit two's
//   complement); 127 ends the table.
// A table that is not complete when the store comes is not kept.

#include <cstdint>
#include <string_view>
#include <vector>

namespace drivesim {

struct CamSegmentTable {
    std::uint32_t masterWidth = 0;
    std::uint16_t masterStep = 0;
    std::vector<std::int16_t> steps;
    bool operator==(const CamSegmentTable&) const = default;
};

struct CamProfileTable {
    int number = 0;
    std::vector<CamSegmentTable> segments;
    bool operator==(const CamProfileTable&) const = default;
};

class CamTable {
public:
    static constexpr int kBegin = 123;
    static constexpr int kEnd = 127;

    // A cam step; false when its data does not have the step's form (the
    // table being received is then dropped).
    bool receive(int opCode, std::string_view data);
    // The store: a complete table becomes the stored one.
    void store();
    const std::vector<CamProfileTable>& stored() const { return stored_; }
    int storeCount() const { return stores_; }

private:
    bool takeSteps(std::string_view data);

    std::vector<CamProfileTable> receiving_;
    bool open_ = false;      // 123 came, 127 not yet
    bool complete_ = false;  // 127 came
    std::vector<CamProfileTable> stored_;
    int stores_ = 0;
};

}  // namespace drivesim
