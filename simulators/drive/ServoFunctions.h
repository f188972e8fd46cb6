#pragma once

// The drive functions that the servo drive library runs through the
// function (2000) and command (2001) registers, beyond those DriveModel
// carries out itself:
//   2006 analysis mode: 2001 := 4 switches the servo on or off, as in
//        every function (DriveModel: leaving the mode switches a servo
//        off that it switched on); 2001 := 2 / 3 plays the reference in
//        trace area 2 (3C00) forward / reversed on the machine: with
//        trace channels 1 torque reference and 2 motor speed (5000 low
//        byte 0, 5001 low byte 1) a speed-controlled run that records
//        torque into area 0 and speed into area 1, otherwise a torque
//        excitation whose speed response goes into area 1
//   2000 trace: 2001 := 1 records the known signal of each channel into
//        areas 0 and 1 (500 samples for model family 0, else 1000) from a
//        place in the ring, sets 5006 to the trigger sample and reads as
//        running for `traceReads` more reads of 2000
//   1003 origin search: 2001 := 2 / 3 starts it, 0 stops it; bit 0 of 2005
//        is set after `originReads` reads of 2005
//   1007 store the identified inertia: 2001 := 1 copies 850B into Pn103
//   1015 NCT: 2001 := 1 runs it; it is done at once
//   1009 / 100E automatic offsets: 2001 := 1 sets 850C, 850D / 8512, 8513
//   100A / 100B manual reference offsets: 2001 := 2 / 3 steps 850C / 850D
//   100C / 100D / 100F manual channel offsets and gains: 2001 := 5 / 6
//        chooses channel 1 / 2, 2 / 3 steps 850E-F / 8510-11 / 8512-13
//   2003 rigidity: a write sets the gains of the level
// Registers of their own: 8700 sampling cycle (us), 8701 torque scale (%),
// 8702 speed scale (r/min), 8703 (read only).

#include <cstdint>
#include <optional>

#include "simulators/drive/Machine.h"

namespace drivesim {

class DriveModel;

class ServoFunctions {
public:
    struct Settings {
        int traceReads = 2;
        int originReads = 3;
        std::uint16_t samplingCycle = 125;
        std::uint16_t torqueScale = 300;
        std::uint16_t speedScale = 6000;
        std::int16_t referenceOffsets[2] = {12, -7};  // speed, torque
        std::int16_t currentOffsets[2] = {5, -3};     // U, V
        // The trace set-up reply's numbers A1 B1 C1 D1 A2 B2 C2 D2: per
        // channel, user units per drive unit B / A and drive factor D / C.
        std::int32_t traceScaling[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    };

    explicit ServoFunctions(DriveModel& model) : model_(model) {}

    // Defines the registers of these functions that the drive lacks.
    void DefineRegisters();
    // After a write from the line took effect; `function` is what register
    // 2000 held before it.
    void Written(std::uint16_t address, std::uint16_t value, std::uint16_t function);
    // A read from the line: a value in place of the register's, or nullopt.
    std::optional<std::uint16_t> LineRead(std::uint16_t address);

    Settings& settings() { return settings_; }
    MachineSettings& machine() { return machine_; }
    // Runs and traces the drive has carried out.
    int excitations() const { return excitations_; }
    int inertiaRuns() const { return inertiaRuns_; }
    int traces() const { return traces_; }

private:
    void run(bool reverse);
    void takeTrace();
    void step(std::uint16_t address, int by);
    void setRigidity(std::uint16_t level);
    std::uint16_t value(std::uint16_t address) const;
    std::int16_t word(std::uint16_t address) const { return static_cast<std::int16_t>(value(address)); }

    DriveModel& model_;
    Settings settings_;
    MachineSettings machine_;
    int traceBusy_ = 0;
    int originCountdown_ = -1;
    int channel_ = 1;
    int excitations_ = 0;
    int inertiaRuns_ = 0;
    int traces_ = 0;
};

}  // namespace drivesim
