-- Servo models of the masters. Runs after schema.sql and before the tables
-- of each model are made (model-tables.sql, once per model_name).
--
-- servo_id is the model family that a drive reports in register 8800h:
--   1  KD30 series (help pages under zr30/)
--   2  KD20 series (help pages under zr20/); the family that the mechanical
--      analysis selects
--   3  KD40 series (help pages under zr40/), also with the fully-closed
--      feedback option unit 16 (model 3_16)
-- An option id of 65533 or more means no option unit. Option ids share the
-- model_id column of the change tables with servo ids, so they never equal one.
--
-- In servo_name_string the run of 'c' is replaced by the capacity symbol and
-- the run of 'v' by the voltage symbol when a name is shown; no other lower
-- case letter may stand in these names.

INSERT INTO "model" ("model_id", "servo_id", "option_id", "off_flag", "model_name", "servo_name_string",
                     "option_name_string", "on_servo_name_string", "on_option_name_string", "servo_help",
                     "option_help") VALUES
  ('1', 1, 65533, 1, 'ZR30', 'KD30-ccvE', '', 'KD30 Servo Drive', '',
   'servocell.chm::/zr30/1201.htm', ''),
  ('2', 2, 65533, 1, 'ZR20', 'KD20-ccvE', '', 'KD20 Servo Drive', '',
   'servocell.chm::/zr20/1201.htm', ''),
  ('3', 3, 65533, 1, 'ZR40', 'KD40-ccvE', '', 'KD40 Servo Drive', '',
   'servocell.chm::/zr40/1201.htm', ''),
  ('3_16', 3, 16, 0, 'ZR40F', 'KD40-ccvE', 'KDF-FB01', 'KD40 Servo Drive', 'Fully-closed Feedback Unit',
   'servocell.chm::/zr40/1201.htm', 'servocell.chm::/zr40/opt1201.htm');
