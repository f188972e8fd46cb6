-- Change records: what a firmware version (firm_id: this version and every
-- later one) or a special variant (qmod_id) changes in a model's base
-- tables. model_id is a servo id or an option id; change_type 1 updates the
-- row with the same key, 2 inserts the record, 3 deletes the row with the key.
--
-- KD20 (servo 2) has firmware changes in versions 2, 3 and 4 and variants
-- 1 to 3 for every table; version 5 and later read as version 4. The feedback
-- option unit 16 changes KD40 before KD40's own records apply, so where both
-- change one row (alarm A.81, monitor Un00E, parameter Pn22A, function 23)
-- a KD40 record from firmware 2 on has the last word.

-- Display alarms (key alarm_code). Variants apply their own records only.
INSERT INTO "FirmDispAlarm" VALUES
  (1, 2, 1, 65, 'A.41', 1, 1, 2, 8, 8, 2, 'servocell.chm::/zr30/a41.htm'),
  (2, 2, 1, 113, 'A.71', 1, 2, 3, 10, 10, 2, 'servocell.chm::/zr20/a71b.htm'),
  (2, 3, 2, 122, 'A.7A', 1, 1, 3, 21, 21, 3, 'servocell.chm::/zr20/a7a.htm'),
  (2, 4, 3, 241, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 2, 1, 129, 'A.81', 1, 1, 4, 12, 12, 6, 'servocell.chm::/zr40/a81b.htm'),
  (16, 1, 2, 231, 'A.E7', 1, 1, 5, 19, 19, 7, 'servocell.chm::/zr40/ae7.htm'),
  (16, 1, 1, 129, 'A.81', 1, 1, 4, 12, 12, 3, 'servocell.chm::/zr40/opt_a81.htm'),
  (16, 2, 2, 196, 'A.C4', 1, 1, 5, 20, 20, 7, 'servocell.chm::/zr40/ac4.htm'),
  (16, 2, 3, 131, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO "QmodDispAlarm" VALUES
  (2, 1, 1, 16, 'A.10', 1, 1, 2, 4, 4, 2, 'servocell.chm::/zr20/a10q.htm'),
  (2, 1, 2, 49, 'A.31', 1, 2, 3, 22, 22, 4, 'servocell.chm::/zr20/a31.htm'),
  (2, 2, 3, 50, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 1, 3, 208, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (16, 1, 1, 231, 'A.E7', 1, 1, 5, 19, 19, 7, 'servocell.chm::/zr40/ae7q.htm'),
  (16, 1, 2, 197, 'A.C5', 1, 1, 5, 23, 23, 7, 'servocell.chm::/zr40/ac5.htm'),
  (16, 2, 3, 196, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

-- Monitors (key monitor_id). A variant applies its records and those of
-- every lower variant.
INSERT INTO "FirmMon" VALUES
  (2, 2, 1, 4, 'Un003', 1, 4, 0, NULL, NULL, 3, 4, 0, 32772, 2, 15, 4, 'servocell.chm::/zr20/un003b.htm'),
  (2, 3, 2, 8, 'Un00D', 1, 7, 0, NULL, NULL, 3, 4, 0, 32781, 2, 15, 8, 'servocell.chm::/zr20/un00d.htm'),
  (2, 4, 3, 42, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 2, 1, 50, 'Un00E', 1, 12, 0, NULL, NULL, 3, 4, 0, 32782, 1, 4, 50, 'servocell.chm::/zr40/un00eb.htm'),
  (16, 1, 2, 50, 'Un00E', 1, 12, 0, NULL, NULL, 3, 4, 0, 32782, 2, 4, 50, 'servocell.chm::/zr40/un00e.htm'),
  (16, 2, 1, 6, 'Un00C', 1, 6, 0, NULL, NULL, 4, 4, 0, 32780, 1, 4, 6, 'servocell.chm::/zr40/un00c_opt.htm'),
  (16, 2, 3, 5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO "QmodMon" VALUES
  (2, 1, 1, 1, 'Un000', 1, 1, 0, NULL, NULL, 1, 2, 0, 32769, 1, 15, 1, 'servocell.chm::/zr20/un000q.htm'),
  (2, 2, 2, 9, 'Un010', 4, 13, 0, NULL, NULL, 2, 2, 0, 32784, 2, 15, 9, 'servocell.chm::/zr20/un010.htm'),
  (2, 3, 3, 41, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (16, 1, 1, 50, 'Un00E', 1, 12, 0, NULL, NULL, 3, 4, 0, 32782, 2, 4, 50, 'servocell.chm::/zr40/un00eq.htm'),
  (16, 1, 2, 51, 'Un00F', 1, 14, 0, NULL, NULL, 4, 4, 0, 32783, 2, 4, 51, 'servocell.chm::/zr40/un00f.htm'),
  (16, 2, 3, 51, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

-- I/O signals (key Parameter_id, the row number of base-tables.sql).
-- Variants as for monitors.
INSERT INTO "FirmIo" VALUES
  (2, 2, 1, 1046, 1, 1291, 0, 6, 'N-OT', 'SI6', 1, 0, 0, NULL, NULL),
  (2, 3, 2, 2101, 2, 1296, 1, 1, '/C-PHASE', 'SO1', 1, 0, 0, NULL, 1),
  (2, 3, 2, 2102, 2, 1296, 1, 2, '/C-PHASE', 'SO2', 1, 0, 0, NULL, 2),
  (2, 3, 2, 2103, 2, 1296, 1, 3, '/C-PHASE', 'SO3', 1, 0, 0, NULL, 3),
  (2, 4, 3, 1036, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (16, 1, 2, 2111, 2, 1296, 1, 1, '/PAO', 'SO1', 1, 0, 0, NULL, 1),
  (16, 1, 1, 2091, 2, 1296, 0, 1, '/NEAR', 'SO1', 0, 0, 0, NULL, 1),
  (16, 2, 3, 2111, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO "QmodIo" VALUES
  (2, 1, 1, 2011, 2, 1294, 0, 1, '/COIN', 'SO1', 0, 0, 0, NULL, 1),
  (2, 2, 2, 102, 1, 1290, 0, 2, NULL, NULL, NULL, NULL, 1, 3, NULL),
  (2, 3, 3, 1076, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (16, 1, 1, 2092, 2, 1296, 0, 2, '/NEAR', 'SO2', 0, 0, 0, NULL, 2),
  (16, 1, 2, 2112, 2, 1296, 1, 2, '/PAO', 'SO2', 1, 0, 0, NULL, 2),
  (16, 2, 3, 2093, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

-- Auxiliary functions (key sfunction_id). Variants apply their own records only.
INSERT INTO "Firmsfunc" VALUES
  (2, 2, 1, 16, 16, 1),
  (2, 3, 2, 21, 21, 1),
  (2, 4, 3, 12, NULL, NULL),
  (3, 2, 1, 23, 23, 1),
  (16, 1, 2, 23, 23, 0),
  (16, 1, 1, 6, 6, 0),
  (16, 2, 3, 7, NULL, NULL);
INSERT INTO "Qmodsfunc" VALUES
  (2, 1, 1, 17, 17, 1),
  (2, 1, 2, 22, 22, 1),
  (2, 2, 3, 11, NULL, NULL),
  (16, 1, 1, 8, 8, 0),
  (16, 1, 2, 24, 24, 1),
  (16, 2, 3, 9, NULL, NULL);

-- User parameters (key user_constant; a change gives the row its own id).
-- Variants apply their own records only; model_type sorts the variants of a
-- servo into its two kinds.
INSERT INTO "FirmUPara" VALUES
  (1, 2, 1, 0x304, 'Pn304', 4, 0x304, 0, 0, 0, 0x304, 0x1304, 2, 6000, 0, 1, 1, 500, 1, 0, 0, 1, 15, 0, 0x304,
   'servocell.chm::/zr30/pn304b.htm'),
  (2, 2, 1, 0x111, 'Pn111', 2, 0x111, 0, 0, 0, 0x111, 0x1111, 2, 1000, 1, 1, 1, 100, 2, 0, 0, 2, 15, 0, 0x111,
   'servocell.chm::/zr20/pn111b.htm'),
  (2, 3, 2, 0x324, 'Pn324', 2, 0x324, 0, 0, 0, 0x324, 0x1324, 2, 20000, 0, 1, 1, 300, 2, 0, 0, 2, 15, 0, 0x324,
   'servocell.chm::/zr20/pn324.htm'),
  (3, 2, 1, 0x22A, 'Pn22A', 8, 0x22A, 12, 0, 0, 0x22A, 0x122A, 2, 0x0011, 0, 1, 1, 0x0001, 8, 1, 1, 2, 15, 1,
   0x22A, 'servocell.chm::/zr40/pn22a.htm'),
  (16, 1, 2, 0x22A, 'Pn22A', 8, 0x22A, 12, 0, 0, 0x22A, 0x122A, 2, 0x0001, 0, 1, 1, 0x0000, 8, 1, 1, 2, 15, 1,
   0x22A, 'servocell.chm::/zr40/opt_pn22a.htm'),
  (16, 2, 1, 0x102, 'Pn102', 2, 0x102, 0, 0, 0, 0x102, 0x1102, 2, 1000, 1, 1, 1, 40, 7, 0, 0, 1, 4, 0, 0x102,
   'servocell.chm::/zr40/opt_pn102.htm');
INSERT INTO "FirmUPara" ("model_id", "firm_id", "change_type", "user_constant") VALUES
  (2, 4, 3, 'Pn305'),
  (16, 2, 3, 'Pn300');
INSERT INTO "QmodUPara" VALUES
  (2, 1, 1, 1, 0x402, 'Pn402', 5, 0x402, 0, 0, 0, 0x402, 0x1402, 2, 350, 0, 1, 1, 350, 2, 0, 0, 1, 15, 0, 0x402,
   'servocell.chm::/zr20/pn402q.htm'),
  (2, 1, 1, 2, 0x580, 'Pn580', 4, 0x580, 0, 0, 0, 0x580, 0x1580, 2, 10000, 0, 1, 1, 10, 1, 0, 0, 1, 2, 0, 0x580,
   'servocell.chm::/zr20/pn580.htm'),
  (2, 2, 2, 1, 0x100, 'Pn100', 2, 0x100, 0, 0, 0, 0x100, 0x1100, 2, 2000, 10, 1, 1, 40, 6, 0, 0, 1, 15, 0, 0x100,
   'servocell.chm::/zr20/pn100q.htm'),
  (2, 2, 2, 2, 0x600, 'Pn600', 6, 0x600, 0, 0, 0, 0x600, 0x1600, 2, 10000, 0, 1, 1, 0, 8, 0, 0, 2, 15, 1, 0x600,
   'servocell.chm::/zr20/pn600.htm'),
  (3, 1, 1, 1, 0x103, 'Pn103', 2, 0x103, 0, 0, 0, 0x103, 0x1103, 2, 30000, 0, 1, 1, 0, 2, 0, 0, 1, 15, 0, 0x103,
   'servocell.chm::/zr40/pn103q.htm'),
  (16, 1, 1, 1, 0x22A, 'Pn22A', 8, 0x22A, 12, 0, 0, 0x22A, 0x122A, 2, 0x0001, 0, 1, 1, 0x0001, 8, 1, 1, 2, 15, 1,
   0x22A, 'servocell.chm::/zr40/opt_pn22aq.htm'),
  (16, 1, 1, 2, 0x22B, 'Pn22B', 8, 0x22B, 0, 0, 0, 0x22B, 0x122B, 2, 100, 0, 1, 1, 0, 8, 0, 0, 2, 15, 1, 0x22B,
   'servocell.chm::/zr40/pn22b.htm');
INSERT INTO "QmodUPara" ("model_id", "qmod_id", "model_type", "change_type", "user_constant") VALUES
  (2, 1, 1, 3, 'Pn170'),
  (16, 2, 1, 3, 'Pn403');
