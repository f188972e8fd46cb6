-- Error codes added with drive version 3.26: homing time-out and torque moves.
INSERT INTO "ErrorMessages" ("ErrCode", "ErrMessages") VALUES
  (70, 'Homing time-out: the home position was not found in time (see Pn2E6).'),
  (71, 'Torque exceeds the torque limit (see Pn402, Pn403).');
