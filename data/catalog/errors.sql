-- Error codes the drive reports in its replies, as of drive version 2.91.
--
-- A coded reply carries the code as two hexadecimal digits (1 to 255); codes
-- 0xB0 to 0xBF are store and tuning status reports, never errors, and have no
-- row. A refused register access answers with an operation digit above 2; its
-- code is 0x100 + 0x10 * the operation asked for + the digit answered.
-- The program keeps at most 255 rows of this table.

-- Frames and commands.
INSERT INTO "ErrorMessages" ("ErrCode", "ErrMessages") VALUES
  (1,  'Checksum error in the frame received by the drive.'),
  (2,  'Unknown command code.'),
  (3,  'Wrong number of arguments for this command.'),
  (4,  'Argument out of range.'),
  (5,  'Command not allowed in this mode (immediate, sequential or program).'),
  (6,  'Command not allowed while the servo is off.'),
  (7,  'Command not allowed while the servo is on.'),
  (8,  'Command not allowed while a motion is in progress.'),
  (9,  'Command not allowed while a program is running.'),
  (10, 'The drive is in alarm state. Remove the cause and reset the alarm.'),
  (11, 'Emergency stop input is active.'),
  (12, 'Positive overtravel (P-OT) is active.'),
  (13, 'Negative overtravel (N-OT) is active.'),
  (14, 'Target position beyond the positive software limit.'),
  (15, 'Target position beyond the negative software limit.'),
  (16, 'Speed exceeds the maximum speed of the motor.'),
  (17, 'Acceleration or deceleration is zero or too high.'),
  (18, 'The axis is not homed: absolute moves need a home position.'),
  (19, 'Homing failed: the home switch was not found.'),
  (20, 'Motion buffer full: wait for the running motion to end.'),
  (64, 'Frame too long.'),
  (65, 'Frame format error: unexpected character.'),
  (66, 'The drive is busy; repeat the request.'),
  (67, 'Command not available in this control mode (see Pn000.1).');

-- Program variables and the program memory.
INSERT INTO "ErrorMessages" ("ErrCode", "ErrMessages") VALUES
  (21, 'Variable number out of range.'),
  (22, 'The variable is read-only.'),
  (23, 'Division by zero.'),
  (24, 'Arithmetic overflow.'),
  (25, 'Program line number out of range.'),
  (26, 'Program memory full.'),
  (27, 'Program checksum error: the stored program is damaged. Download it again.'),
  (28, 'Call stack overflow: too many nested CALL commands.'),
  (29, 'RETURN without CALL.'),
  (30, 'The program is empty.'),
  (31, 'Invalid input number.'),
  (32, 'Invalid output number.'),
  (33, 'The output is allocated to a drive function (see Pn50E to Pn510).'),
  (34, 'Electronic gear ratio is zero.');

-- Electronic cam download (codes 35 to 46 end the download display).
INSERT INTO "ErrorMessages" ("ErrCode", "ErrMessages") VALUES
  (35, 'Cam download was not started.'),
  (36, 'Cam profile number out of range (1 to 256).'),
  (37, 'Cam table full.'),
  (38, 'Too many cam profiles in one download.'),
  (39, 'Cam segment master range is zero.'),
  (40, 'Cam segment master step is zero.'),
  (41, 'Number of cam points does not match the segment.'),
  (42, 'Cam point step too large.'),
  (43, 'Cam profile not found.'),
  (44, 'The cam profile is in use and cannot be replaced.'),
  (45, 'Cam store failed.'),
  (46, 'Cam data out of sequence.');

-- Parameters, trace, autotuning and drive functions.
INSERT INTO "ErrorMessages" ("ErrCode", "ErrMessages") VALUES
  (48, 'Parameter value out of range.'),
  (49, 'The parameter is write-protected. Enter the password first.'),
  (50, 'Parameters cannot be stored while the servo is on.'),
  (51, 'Parameter store failed: memory write error.'),
  (52, 'Trace set-up error: invalid channel or signal selection.'),
  (53, 'Trace set-up error: invalid sampling time.'),
  (54, 'A trace is running.'),
  (55, 'Autotuning not possible: the motor is not at standstill.'),
  (56, 'Autotuning stopped: travel limit reached.'),
  (57, 'Autotuning stopped: vibration detected.'),
  (58, 'Autotuning not possible in this control mode.'),
  (59, 'Function not available in this control mode.'),
  (60, 'No command history stored.'),
  (61, 'Jog not possible: the jog function is not selected.');

-- Refused register accesses.
INSERT INTO "ErrorMessages" ("ErrCode", "ErrMessages") VALUES
  (0x103, 'Register read refused: the address does not exist.'),
  (0x107, 'Register read refused: a drive function is running.'),
  (0x109, 'Register read refused: frame format error.'),
  (0x113, 'Register write refused: the address does not exist.'),
  (0x114, 'Register write refused: value out of range.'),
  (0x115, 'Register write refused: the parameter is write-protected.'),
  (0x116, 'Register write refused: not allowed while the servo is on.'),
  (0x117, 'Register write refused: a drive function is running.'),
  (0x118, 'Register write refused: the register is read-only.'),
  (0x119, 'Register write refused: frame format error.'),
  (0x123, 'Block read refused: the address does not exist.'),
  (0x124, 'Block read refused: word count out of range.'),
  (0x127, 'Block read refused: the trace is not finished.'),
  (0x129, 'Block read refused: frame format error.');
