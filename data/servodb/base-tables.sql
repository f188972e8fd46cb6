-- The base tables of each model: what a drive of the model's first firmware
-- without special variant knows. The change tables (changes.sql) bring them
-- to a firmware and variant; the name columns stay empty here and are filled
-- in the language of a working table (names-*.sql).
--
-- KD30 (ZR30) is written out; KD20 (ZR20) and KD40 (ZR40) are KD30 with their
-- differences, and the KD40 with the feedback option unit (ZR40F) starts as
-- KD40: what the option unit adds comes from its change records.

-- Display alarms ---------------------------------------------------------

WITH a(code, display, kind, level, category, name, alo, page) AS (VALUES
  (2, 'A.02', 1, 1, 1, 1, 0, 'a02'), (3, 'A.03', 1, 1, 1, 2, 0, 'a03'), (4, 'A.04', 1, 1, 1, 3, 0, 'a04'),
  (16, 'A.10', 1, 1, 2, 4, 1, 'a10'), (48, 'A.30', 1, 1, 2, 5, 3, 'a30'), (50, 'A.32', 1, 2, 2, 6, 3, 'a32'),
  (64, 'A.40', 1, 1, 2, 7, 2, 'a40'), (65, 'A.41', 1, 2, 2, 8, 2, 'a41'), (81, 'A.51', 1, 1, 3, 9, 4, 'a51'),
  (113, 'A.71', 1, 2, 3, 10, 1, 'a71'), (114, 'A.72', 1, 2, 3, 11, 1, 'a72'),
  (129, 'A.81', 1, 1, 4, 12, 5, 'a81'), (131, 'A.83', 2, 3, 4, 13, 5, 'a83'),
  (193, 'A.C1', 1, 1, 3, 14, 4, 'ac1'), (201, 'A.C9', 1, 1, 4, 15, 5, 'ac9'),
  (208, 'A.D0', 1, 2, 3, 16, 6, 'ad0'), (241, 'A.F1', 1, 2, 2, 17, 7, 'af1'),
  (153, 'A.--', 0, 0, 0, 18, 0, 'normal'))
INSERT INTO "ZR30_DispAl" ("alarm_code", "alarm_display", "alarm_type", "alarm_level", "alarm_category_id",
                           "alarm_name_id", "alarm_meaning_id", "alo", "help_path")
SELECT code, display, kind, level, category, name, name, alo, 'servocell.chm::/zr30/' || page || '.htm' FROM a;

INSERT INTO "ZR20_DispAl" SELECT "alarm_code", "alarm_display", "alarm_type", "alarm_level",
  "alarm_category_id", "alarm_name_id", "alarm_meaning_id", "alo", replace("help_path", '/zr30/', '/zr20/'), NULL
  FROM "ZR30_DispAl";
INSERT INTO "ZR40_DispAl" SELECT "alarm_code", "alarm_display", "alarm_type", "alarm_level",
  "alarm_category_id", "alarm_name_id", "alarm_meaning_id", "alo", replace("help_path", '/zr30/', '/zr40/'), NULL
  FROM "ZR30_DispAl";
INSERT INTO "ZR40F_DispAl" SELECT * FROM "ZR40_DispAl";

-- Monitors ---------------------------------------------------------------
-- Categories: 1 motor and references, 2 input signals, 3 output signals,
-- 4 load. Bit monitors (display_type 1) are named after the terminal whose
-- level they show, the physical names of the I/O tables.

WITH m(id, constant, category, name, display, onText, offText, unit, size, bit, address, level, mode) AS (VALUES
  (1, 'Un000', 1, 1, 0, NULL, NULL, 1, 2, 0, 32769, 1, 15),
  (2, 'Un001', 1, 2, 0, NULL, NULL, 1, 2, 0, 32771, 1, 2),
  (3, 'Un002', 1, 3, 0, NULL, NULL, 2, 2, 0, 32770, 1, 15),
  (4, 'Un003', 1, 4, 0, NULL, NULL, 3, 2, 0, 32772, 2, 15),
  (5, 'Un008', 1, 5, 0, NULL, NULL, 4, 4, 0, 32776, 1, 4),
  (6, 'Un00C', 1, 6, 0, NULL, NULL, 4, 4, 0, 32780, 2, 4),
  (20, 'Un005', 2, 20, 1, 1, 2, 8, 2, 0, 32773, 1, 15),
  (21, 'Un005', 2, 21, 1, 1, 2, 8, 2, 1, 32773, 1, 15),
  (22, 'Un005', 2, 22, 1, 1, 2, 8, 2, 2, 32773, 1, 15),
  (23, 'Un005', 2, 23, 1, 1, 2, 8, 2, 3, 32773, 1, 15),
  (24, 'Un005', 2, 24, 1, 1, 2, 8, 2, 4, 32773, 1, 15),
  (25, 'Un005', 2, 25, 1, 1, 2, 8, 2, 5, 32773, 1, 15),
  (26, 'Un005', 2, 26, 1, 1, 2, 8, 2, 6, 32773, 1, 15),
  (30, 'Un006', 3, 30, 1, 3, 4, 8, 2, 0, 32774, 1, 15),
  (31, 'Un006', 3, 31, 1, 3, 4, 8, 2, 1, 32774, 1, 15),
  (32, 'Un006', 3, 32, 1, 3, 4, 8, 2, 2, 32774, 1, 15),
  (33, 'Un006', 3, 33, 1, 3, 4, 8, 2, 3, 32774, 1, 15),
  (40, 'Un009', 4, 8, 0, NULL, NULL, 2, 2, 0, 32777, 1, 15),
  (41, 'Un00A', 4, 9, 0, NULL, NULL, 2, 2, 0, 32778, 1, 15),
  (42, 'Un00B', 4, 10, 0, NULL, NULL, 2, 2, 0, 32779, 2, 15))
INSERT INTO "ZR30_Mon" ("monitor_id", "user_constant", "category_name_id", "monitor_name_id", "display_type",
                        "on_content_id", "off_content_id", "unit_str_id", "size", "bit_position", "address",
                        "user_level", "control_mode", "fixed_id", "parameter_help")
SELECT id, constant, category, name, display, onText, offText, unit, size, bit, address, level, mode, id,
       'servocell.chm::/zr30/' || lower(constant) || '.htm' FROM m;

-- KD20 adds the reference pulse speed; KD40 has it but no speed reference.
INSERT INTO "ZR20_Mon" SELECT "monitor_id", "user_constant", "category_name_id", "monitor_name_id",
  "display_type", "on_content_id", "off_content_id", "unit_str_id", "size", "bit_position", "address",
  "user_level", "control_mode", "fixed_id", replace("parameter_help", '/zr30/', '/zr20/'),
  NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM "ZR30_Mon";
INSERT INTO "ZR20_Mon" ("monitor_id", "user_constant", "category_name_id", "monitor_name_id", "display_type",
                        "unit_str_id", "size", "bit_position", "address", "user_level", "control_mode",
                        "fixed_id", "parameter_help")
  VALUES (7, 'Un007', 1, 11, 0, 1, 2, 0, 32775, 1, 4, 7, 'servocell.chm::/zr20/un007.htm');
INSERT INTO "ZR40_Mon" SELECT "monitor_id", "user_constant", "category_name_id", "monitor_name_id",
  "display_type", "on_content_id", "off_content_id", "unit_str_id", "size", "bit_position", "address",
  "user_level", "control_mode", "fixed_id", replace("parameter_help", '/zr20/', '/zr40/'),
  NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM "ZR20_Mon" WHERE "monitor_id" <> 2;
INSERT INTO "ZR40F_Mon" SELECT * FROM "ZR40_Mon";

-- I/O signals ------------------------------------------------------------
-- Inputs (io_code 1): Pn50A (1290) and Pn50B (1291) give each input signal
-- the terminal SI0 ... SI6 of a digit value 0 ... 6. Pn50A's first digit
-- selects the allocation: 0 the fixed one of ZR10_Io (mode 2), 1 the digits
-- (mode 1). Outputs (io_code 2): Pn50E (1294), Pn50F (1295) and Pn510 (1296)
-- give each output signal the terminal SO1 ... SO3 of a digit value 1 ... 3;
-- digit k of Pn512 (1298) reverses terminal SO(k+1), whose key in
-- reverse_address is k + 1.

INSERT INTO "ZR30_Io" VALUES
  (100, 1, 1290, 0, 0, NULL, NULL, NULL, NULL, 1, 2, NULL),
  (101, 1, 1290, 0, 1, NULL, NULL, NULL, NULL, 1, 1, NULL);

WITH signal(s, address, digit, name, positive) AS (VALUES
  (1, 1290, 1, '/S-ON', 1), (2, 1290, 2, '/P-CON', 1), (3, 1290, 3, 'P-OT', 0), (4, 1291, 0, 'N-OT', 0),
  (5, 1291, 1, '/ALRST', 1), (6, 1291, 2, '/P-CL', 1), (7, 1291, 3, '/N-CL', 1)),
  terminal(v) AS (VALUES (0), (1), (2), (3), (4), (5), (6))
INSERT INTO "ZR30_Io"
SELECT 1000 + s * 10 + v, 1, address, digit, v, name, 'SI' || v, positive, 0, 0, NULL, NULL
  FROM signal, terminal;

WITH signal(s, address, digit, name) AS (VALUES
  (1, 1294, 0, '/COIN'), (2, 1294, 1, '/V-CMP'), (3, 1294, 2, '/TGON'), (4, 1294, 3, '/S-RDY'),
  (5, 1295, 0, '/CLT'), (6, 1295, 1, 'VLT'), (7, 1295, 2, '/BK'), (8, 1295, 3, '/WARN'),
  (9, 1296, 0, '/NEAR')),
  terminal(v) AS (VALUES (1), (2), (3))
INSERT INTO "ZR30_Io"
SELECT 2000 + s * 10 + v, 2, address, digit, v, name, 'SO' || v, 1, 0, 0, NULL, v FROM signal, terminal;

WITH terminal(k) AS (VALUES (0), (1), (2)), setting(r) AS (VALUES (0), (1))
INSERT INTO "ZR30_Io"
SELECT 3000 + k * 10 + r, 2, 1298, k, r, NULL, NULL, NULL, r, 1, NULL, k + 1 FROM terminal, setting;

INSERT INTO "ZR20_Io" SELECT * FROM "ZR30_Io";
INSERT INTO "ZR40_Io" SELECT * FROM "ZR30_Io";
INSERT INTO "ZR40F_Io" SELECT * FROM "ZR30_Io";

-- Auxiliary functions ----------------------------------------------------
-- sfunction_id is the function's number, and its name id.

WITH RECURSIVE f(id) AS (SELECT 1 UNION ALL SELECT id + 1 FROM f WHERE id < 20)
INSERT INTO "ZR30_sfunc" SELECT id, id, id <> 17, NULL FROM f;
-- KD20 identifies inertia from firmware 2 on; neither it nor KD30 has NCT.
INSERT INTO "ZR20_sfunc" SELECT "sfunction_id", "sfunction_name_id", "sfunction_id" NOT IN (16, 17), NULL
  FROM "ZR30_sfunc";
INSERT INTO "ZR40_sfunc" SELECT "sfunction_id", "sfunction_name_id", 1, NULL FROM "ZR30_sfunc";
INSERT INTO "ZR40F_sfunc" SELECT * FROM "ZR40_sfunc";

-- User parameters --------------------------------------------------------
-- Parameter PnXXX has the id XXXh, its value in register 0XXXh and its
-- working copy at 1XXXh. Its name id is its id; nibble_data_id and
-- dec_data_id name the digit and value texts (0: none). edit_type 0
-- number, 1 digits, 2 value list; disp_type 0 decimal, 1 hexadecimal;
-- control_mode bits: 1 torque, 2 speed, 4 position, 8 internal set speed;
-- effective_timing 1: after the next power-on.

WITH p(id, category, nibble, dec, decnum, size, hi, lo, init, unit, edit, disp, level, mode, timing) AS (VALUES
  (0x000, 1, 1, 0, 0, 2, 0x0F31, 0, 0x0000, 8, 1, 1, 1, 15, 1),
  (0x001, 1, 2, 0, 0, 2, 0x1122, 0, 0x0000, 8, 1, 1, 1, 15, 1),
  (0x002, 1, 3, 0, 0, 2, 0x0112, 0, 0x0000, 8, 1, 1, 2, 15, 1),
  (0x003, 1, 4, 0, 0, 2, 0x0077, 0, 0x0002, 8, 1, 1, 1, 15, 0),
  (0x100, 2, 0, 0, 0, 2, 2000, 1, 40, 6, 0, 0, 1, 15, 0),
  (0x101, 2, 0, 0, 0, 2, 51200, 15, 2000, 5, 0, 0, 1, 15, 0),
  (0x102, 2, 0, 0, 0, 2, 2000, 1, 40, 7, 0, 0, 1, 4, 0),
  (0x103, 2, 0, 0, 0, 2, 10000, 0, 0, 2, 0, 0, 1, 15, 0),
  (0x110, 2, 5, 0, 0, 2, 0x0212, 0, 0x0010, 8, 1, 1, 2, 15, 1),
  (0x111, 2, 0, 0, 0, 2, 500, 1, 100, 2, 0, 0, 2, 15, 0),
  (0x112, 2, 0, 0, 0, 2, 100, 0, 0, 2, 0, 0, 2, 4, 0),
  (0x119, 2, 0, 0, 0, 2, 20000, 10, 500, 11, 0, 0, 2, 4, 0),
  (0x300, 4, 0, 0, 0, 2, 3000, 150, 600, 9, 0, 0, 1, 2, 0),
  (0x304, 4, 0, 0, 0, 2, 10000, 0, 500, 1, 0, 0, 1, 15, 0),
  (0x305, 4, 0, 0, 0, 2, 10000, 0, 0, 10, 0, 0, 1, 2, 0),
  (0x401, 5, 0, 0, 0, 2, 65535, 0, 100, 5, 0, 0, 1, 15, 0),
  (0x402, 5, 0, 0, 0, 2, 800, 0, 800, 2, 0, 0, 1, 15, 0),
  (0x403, 5, 0, 0, 0, 2, 800, 0, 800, 2, 0, 0, 1, 15, 0),
  (0x50A, 6, 6, 0, 0, 2, 0x8881, 0, 0x2100, 8, 1, 1, 2, 15, 1),
  (0x50B, 6, 7, 0, 0, 2, 0x8888, 0, 0x6543, 8, 1, 1, 2, 15, 1),
  (0x50E, 6, 8, 0, 0, 2, 0x3333, 0, 0x3211, 8, 1, 1, 2, 15, 1),
  (0x50F, 6, 9, 0, 0, 2, 0x3333, 0, 0x0000, 8, 1, 1, 2, 15, 1),
  (0x510, 6, 10, 0, 0, 2, 0x0033, 0, 0x0000, 8, 1, 1, 2, 15, 1),
  (0x512, 6, 11, 0, 0, 2, 0x0111, 0, 0x0000, 8, 1, 1, 2, 15, 1))
INSERT INTO "ZR30_Upara" ("Parameter_id", "user_constant", "category_name_id", "parameter_name_id",
                          "nibble_data_id", "dec_data_id", "decdata_num", "nonvolatile_address",
                          "volatile_address", "size", "max", "min", "max_check", "min_check", "initial_value",
                          "unit_str_id", "edit_type", "disp_type", "user_level", "control_mode",
                          "effective_timing", "fixed_id", "parameter_help")
SELECT id, printf('Pn%03X', id), category, id, nibble, dec, decnum, id, 0x1000 + id, size, hi, lo, 1, 1, init,
       unit, edit, disp, level, mode, timing, id, printf('servocell.chm::/zr30/pn%03x.htm', id) FROM p;

-- KD20 and KD40 choose their power input; KD20 also has the tuning-less switch.
INSERT INTO "ZR20_Upara" SELECT "Parameter_id", "user_constant", "category_name_id", "parameter_name_id",
  "nibble_data_id", "dec_data_id", "decdata_num", "nonvolatile_address", "volatile_address", "size", "max",
  "min", "max_check", "min_check", "initial_value", "unit_str_id", "edit_type", "disp_type", "user_level",
  "control_mode", "effective_timing", "fixed_id", replace("parameter_help", '/zr30/', '/zr20/'),
  NULL, NULL, NULL, NULL, NULL FROM "ZR30_Upara";
INSERT INTO "ZR40_Upara" SELECT "Parameter_id", "user_constant", "category_name_id", "parameter_name_id",
  "nibble_data_id", "dec_data_id", "decdata_num", "nonvolatile_address", "volatile_address", "size", "max",
  "min", "max_check", "min_check", "initial_value", "unit_str_id", "edit_type", "disp_type", "user_level",
  "control_mode", "effective_timing", "fixed_id", replace("parameter_help", '/zr30/', '/zr40/'),
  NULL, NULL, NULL, NULL, NULL FROM "ZR30_Upara";
UPDATE "ZR40_Upara" SET "max" = 20000 WHERE "user_constant" = 'Pn103';

WITH p(id, dec, init) AS (VALUES (0x00B, 1, 0), (0x170, 2, 1))
INSERT INTO "ZR20_Upara" ("Parameter_id", "user_constant", "category_name_id", "parameter_name_id",
                          "nibble_data_id", "dec_data_id", "decdata_num", "nonvolatile_address",
                          "volatile_address", "size", "max", "min", "max_check", "min_check", "initial_value",
                          "unit_str_id", "edit_type", "disp_type", "user_level", "control_mode",
                          "effective_timing", "fixed_id", "parameter_help")
SELECT id, printf('Pn%03X', id), 1, id, 0, dec, 2, id, 0x1000 + id, 2, 1, 0, 1, 1, init, 8, 2, 0, 2, 15, 1, id,
       printf('servocell.chm::/zr20/pn%03x.htm', id) FROM p;
INSERT INTO "ZR40_Upara" ("Parameter_id", "user_constant", "category_name_id", "parameter_name_id",
                          "nibble_data_id", "dec_data_id", "decdata_num", "nonvolatile_address",
                          "volatile_address", "size", "max", "min", "max_check", "min_check", "initial_value",
                          "unit_str_id", "edit_type", "disp_type", "user_level", "control_mode",
                          "effective_timing", "fixed_id", "parameter_help")
SELECT "Parameter_id", "user_constant", "category_name_id", "parameter_name_id", "nibble_data_id",
       "dec_data_id", "decdata_num", "nonvolatile_address", "volatile_address", "size", "max", "min",
       "max_check", "min_check", "initial_value", "unit_str_id", "edit_type", "disp_type", "user_level",
       "control_mode", "effective_timing", "fixed_id", replace("parameter_help", '/zr20/', '/zr40/')
  FROM "ZR20_Upara" WHERE "user_constant" = 'Pn00B';

-- The NCT parameters of KD40.
WITH n(id) AS (VALUES
  (0x802), (0x803), (0x804), (0x805), (0x806), (0x808), (0x809), (0x80A), (0x80B), (0x80C), (0x80D),
  (0x80E), (0x80F), (0x810), (0x811), (0x812), (0x813), (0x814), (0x816), (0x818), (0x819))
INSERT INTO "ZR40_Upara" ("Parameter_id", "user_constant", "category_name_id", "parameter_name_id",
                          "nibble_data_id", "dec_data_id", "decdata_num", "nonvolatile_address",
                          "volatile_address", "size", "max", "min", "max_check", "min_check", "initial_value",
                          "unit_str_id", "edit_type", "disp_type", "user_level", "control_mode",
                          "effective_timing", "fixed_id", "parameter_help")
SELECT id, printf('Pn%03X', id), 7, id, 0, 0, 0, id, 0x1000 + id, 2, 65535, 0, 1, 1, 0, 8, 0, 0, 3, 15, 0, id,
       printf('servocell.chm::/zr40/pn%03x.htm', id) FROM n;

INSERT INTO "ZR40F_Upara" SELECT * FROM "ZR40_Upara";
