-- Alarm and warning codes of the drive, as of drive version 2.91. The drive
-- shows them as A. followed by the two hexadecimal digits; registers 8500 to
-- 8509 hold the last ten, 850A the present one (0x99 when there is none).
-- The program keeps at most 255 rows of this table.

-- Parameters and configuration.
INSERT INTO "Alarms" ("Code", "Description") VALUES
  (0x02, 'A.02 Parameter breakdown: the parameter memory checksum is wrong. Reset to default parameters and download them again.'),
  (0x03, 'A.03 Main circuit detector error.'),
  (0x04, 'A.04 Parameter setting error: a parameter is outside its range or conflicts with another.'),
  (0x05, 'A.05 Combination error: the motor does not match the drive capacity.'),
  (0x09, 'A.09 Divider setting error: the PG divider (Pn201, Pn281) does not suit the encoder.'),
  (0x0A, 'A.0A Encoder type mismatch: the encoder differs from the one set in Pn190.'),
  (0x0B, 'A.0B Programming mode not set: a program was started while Pn000.1 is not D.');

-- Power stage.
INSERT INTO "Alarms" ("Code", "Description") VALUES
  (0x10, 'A.10 Overcurrent or heat sink overheated.'),
  (0x30, 'A.30 Regeneration error: the regenerative resistor or transistor failed.'),
  (0x32, 'A.32 Regenerative overload.'),
  (0x33, 'A.33 Main circuit power supply wiring error.'),
  (0x40, 'A.40 Overvoltage of the main circuit DC bus.'),
  (0x41, 'A.41 Undervoltage of the main circuit DC bus.'),
  (0x51, 'A.51 Overspeed: the motor exceeded the over speed detect level.'),
  (0x71, 'A.71 Overload: high load (see PnF12, PnF13).'),
  (0x72, 'A.72 Overload: continuous load (see PnF0F to PnF11).'),
  (0x73, 'A.73 Dynamic brake overload.'),
  (0x74, 'A.74 Inrush current limit resistor overload.'),
  (0x7A, 'A.7A Heat sink overheated.'),
  (0xF1, 'A.F1 Power line open phase.');

-- Encoder.
INSERT INTO "Alarms" ("Code", "Description") VALUES
  (0x81, 'A.81 Encoder backup error: the absolute encoder lost its battery and power supply. Run Absolute Encoder Setting.'),
  (0x82, 'A.82 Encoder checksum error.'),
  (0x83, 'A.83 Absolute encoder battery error.'),
  (0x84, 'A.84 Encoder data error.'),
  (0x85, 'A.85 Encoder overspeed at power on.'),
  (0x86, 'A.86 Encoder overheated.'),
  (0xC1, 'A.C1 Servo overrun: the motor ran away. Check the motor wiring and Pn000.0.'),
  (0xC2, 'A.C2 Commutation error: the phase detection failed (see Pn190, Pn191).'),
  (0xC3, 'A.C3 Encoder A/B phase disconnected.'),
  (0xC8, 'A.C8 Multi-turn data error: clearing the absolute encoder failed.'),
  (0xC9, 'A.C9 Encoder communication error.'),
  (0xCA, 'A.CA Encoder parameter error.'),
  (0xCB, 'A.CB Encoder echoback error.'),
  (0xCC, 'A.CC Multi-turn limit disagreement: the encoder''s multi-turn limit differs from Pn205. Reset sets the encoder to Pn205.');

-- Control loop, references and the drive itself.
INSERT INTO "Alarms" ("Code", "Description") VALUES
  (0xB1, 'A.B1 Speed reference input read error.'),
  (0xB2, 'A.B2 Torque reference input read error.'),
  (0xB3, 'A.B3 Current detection error.'),
  (0xBF, 'A.BF System alarm: internal program error of the drive.'),
  (0xD0, 'A.D0 Position error overflow: the position error exceeded Pn505.'),
  (0xD1, 'A.D1 Position error overflow at servo on.'),
  (0xE7, 'A.E7 I/O option board detection failure: the board set in Pn191.3 is missing or another was fitted. Reset accepts the present board.');

-- Program and motion.
INSERT INTO "Alarms" ("Code", "Description") VALUES
  (0xA0, 'A.A0 Program error: the running program stopped on a command error.'),
  (0xA1, 'A.A1 Following error exceeded the limit of Pn2C8.'),
  (0xA2, 'A.A2 Software limit reached (see Pn2A9 to Pn2AD).'),
  (0xA3, 'A.A3 Program memory checksum error. Download the program again.'),
  (0xA4, 'A.A4 Emergency stop input (/Emergency) active while the servo was on.');

-- Warnings: the drive keeps running.
INSERT INTO "Alarms" ("Code", "Description") VALUES
  (0x90, 'A.90 Warning: position error overflow level (Pn51E) reached.'),
  (0x91, 'A.91 Warning: overload.'),
  (0x92, 'A.92 Warning: regenerative overload.'),
  (0x93, 'A.93 Warning: absolute encoder battery low.'),
  (0x94, 'A.94 Warning: parameter setting out of range.'),
  (0x95, 'A.95 Warning: command refused.'),
  (0x99, 'Normal: no alarm.');
