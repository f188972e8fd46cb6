-- Catalogue rows shared by every language: power ratings, voltages, motors,
-- encoders, the units valid in every language (country_id 100) and the fixed
-- input allocations.
--
-- A reference drive that every family can describe: capacity code 4 (200 W),
-- voltage code 1, motor 1 with capacity code 4 and voltage code 1, encoder
-- code 273 (0111h: absolute, 17 bits), encoder firmware 65535 (none).

-- Capacity codes (register 0E12h) are the power-rating ids.
INSERT INTO "PowerRateSymbol" VALUES
  (1, 'A3'), (2, 'A5'), (3, '01'), (4, '02'), (5, '04'), (6, '08'), (7, '10'), (8, '15');

INSERT INTO "ZR30_prate" VALUES (1, 3), (1, 4), (1, 5), (1, 6);
INSERT INTO "ZR20_prate" VALUES (2, 2), (2, 3), (2, 4), (2, 5);
INSERT INTO "ZR40_prate" VALUES (3, 4), (3, 5), (3, 6), (3, 7), (3, 8);
INSERT INTO "ZR40F_prate" VALUES (3, 5), (3, 6), (3, 7);

-- Voltage codes (high byte of register 0E11h).
INSERT INTO "voltagesymbol" VALUES (1, 'A'), (2, 'B'), (4, 'D');
INSERT INTO "servovoltage" VALUES (1, 1), (1, 2), (2, 1), (2, 2), (3, 1), (3, 4);

-- Limits and defaults that depend on the power rating (model_id = servo id).
INSERT INTO "powerrating" ("powerrating_id", "model_id", "user_constant", "max", "min", "initial_value",
                           "max_check", "min_check") VALUES
  (3, 1, 'Pn100', 2000, 1, 50, 1, 1), (4, 1, 'Pn100', 2000, 1, 40, 1, 1),
  (5, 1, 'Pn100', 2000, 1, 40, 1, 1), (6, 1, 'Pn100', 2000, 1, 30, 1, 1),
  (6, 1, 'Pn401', 65535, 0, 150, 1, 1),
  (2, 2, 'Pn100', 2000, 1, 60, 1, 1), (3, 2, 'Pn100', 2000, 1, 50, 1, 1),
  (4, 2, 'Pn100', 2000, 1, 40, 1, 1), (5, 2, 'Pn100', 2000, 1, 40, 1, 1),
  (2, 2, 'Pn401', 65535, 0, 40, 1, 1), (3, 2, 'Pn401', 65535, 0, 60, 1, 1),
  (4, 2, 'Pn401', 65535, 0, 100, 1, 1), (5, 2, 'Pn401', 65535, 0, 100, 1, 1),
  (4, 3, 'Pn100', 2000, 1, 40, 1, 1), (5, 3, 'Pn100', 2000, 1, 40, 1, 1),
  (6, 3, 'Pn100', 2000, 1, 30, 1, 1), (7, 3, 'Pn100', 2000, 1, 30, 1, 1),
  (8, 3, 'Pn100', 2000, 1, 20, 1, 1), (7, 3, 'Pn103', 30000, 0, 0, 1, 1),
  (8, 3, 'Pn103', 30000, 0, 0, 1, 1);

-- Motors (low byte of register 8514h). In motor_name the run of 'c' takes
-- the motor's capacity symbol (create_type 1 and 2), the run of 'v' its
-- voltage symbol (create_type 1) and the run of 'e' the encoder type
-- (create_type 1 and 2); create_type 0 names are shown as they stand.
INSERT INTO "motor" VALUES
  (1, 'KMA-ccvee', 'servocell.chm::/motor/kma.htm', 1),
  (2, 'KMP-ccee', 'servocell.chm::/motor/kmp.htm', 2),
  (3, 'KMG-ccvee', 'servocell.chm::/motor/kmg.htm', 1),
  (4, 'KML-LINEAR', 'servocell.chm::/motor/kml.htm', 0);

-- Motor capacities (register 8515h) per motor (model_id = motor id).
INSERT INTO "motorpower" VALUES
  (1, 2, 'A5'), (1, 3, '01'), (1, 4, '02'), (1, 5, '04'), (1, 6, '08'),
  (2, 3, '01'), (2, 4, '02'), (2, 5, '04'),
  (3, 5, '05'), (3, 6, '09'), (3, 7, '13'), (3, 8, '20');

-- Motor voltage codes (high byte of register 8514h).
INSERT INTO "motorvoltage" VALUES (1, 'A'), (2, 'B'), (4, 'D');

-- Encoders by encoder code (register 8516h: low byte the resolution in bits,
-- high byte 0 for an incremental encoder) and motor.
INSERT INTO "encodor" VALUES
  (16, 1, 16, '2', 'servocell.chm::/motor/enc_inc16.htm'),
  (273, 1, 17, 'W', 'servocell.chm::/motor/enc_abs17.htm'),
  (16, 2, 16, '2', 'servocell.chm::/motor/enc_inc16.htm'),
  (17, 2, 17, '3', 'servocell.chm::/motor/enc_inc17.htm'),
  (273, 3, 17, 'W', 'servocell.chm::/motor/enc_abs17.htm'),
  (276, 3, 20, 'S', 'servocell.chm::/motor/enc_abs20.htm'),
  (17, 4, 17, '3', 'servocell.chm::/motor/enc_inc17.htm');

-- Encoder changes by encoder firmware (register 8519h): the 17-bit absolute
-- encoder of motor 3 reports type W2 from firmware 2, a 24-bit encoder
-- appears with firmware 3 and the 20-bit one is withdrawn with firmware 4.
INSERT INTO "Firmencodor" VALUES
  (273, 3, 17, 'W2', 'servocell.chm::/motor/enc_abs17b.htm', 2, 1),
  (280, 3, 24, 'T', 'servocell.chm::/motor/enc_abs24.htm', 3, 2),
  (276, 3, NULL, NULL, NULL, 4, 3);

-- Units valid in every language; the others are in the name files.
INSERT INTO "unit" VALUES
  (1, 100, 'min-1', 1.0, 'r/min'),
  (2, 100, '%', 1.0, '%'),
  (3, 100, 'pulse', 1.0, 'pulse'),
  (5, 100, 'ms', 0.01, 'x0.01 ms'),
  (6, 100, 'Hz', 1.0, 'Hz'),
  (7, 100, '1/s', 1.0, '1/s'),
  (8, 100, '-', 1.0, '-'),
  (9, 100, 'V', 0.01, 'x0.01 V'),
  (10, 100, 'ms', 1.0, 'ms'),
  (11, 100, '1/s', 0.1, 'x0.1 1/s');

-- Fixed input allocations, selected by the second digit of Pn000 (the
-- control method) while Pn50A's first digit asks for them; seven terminals each.
INSERT INTO "ZR10_Io" VALUES
  (0, '/S-ON', 'SI0', 1, 0), (0, '/P-CON', 'SI1', 1, 0), (0, 'P-OT', 'SI2', 0, 0), (0, 'N-OT', 'SI3', 0, 0),
  (0, '/ALRST', 'SI4', 1, 0), (0, '/P-CL', 'SI5', 1, 0), (0, '/N-CL', 'SI6', 1, 0),
  (1, '/S-ON', 'SI0', 1, 0), (1, '/P-CON', 'SI1', 1, 0), (1, 'P-OT', 'SI2', 0, 0), (1, 'N-OT', 'SI3', 0, 0),
  (1, '/ALRST', 'SI4', 1, 0), (1, '/P-CL', 'SI5', 1, 0), (1, '/N-CL', 'SI6', 1, 0),
  (2, '/S-ON', 'SI0', 1, 0), (2, '/P-CON', 'SI1', 1, 0), (2, 'P-OT', 'SI2', 0, 0), (2, 'N-OT', 'SI3', 0, 0),
  (2, '/ALRST', 'SI4', 1, 0), (2, '/P-CL', 'SI5', 1, 0), (2, '/N-CL', 'SI6', 1, 0),
  (3, '/S-ON', 'SI0', 1, 0), (3, '/SPD-D', 'SI1', 1, 0), (3, 'P-OT', 'SI2', 0, 0), (3, 'N-OT', 'SI3', 0, 0),
  (3, '/ALRST', 'SI4', 1, 0), (3, '/SPD-A', 'SI5', 1, 0), (3, '/SPD-B', 'SI6', 1, 0);
