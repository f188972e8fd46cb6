-- The Japanese master (IdeInfoJ.mdb) shows the catalogue's descriptions in
-- Japanese; model names and help paths are the same in both masters.

UPDATE "model" SET "on_servo_name_string" = replace("on_servo_name_string", 'Servo Drive', 'サーボドライブ');
UPDATE "model" SET "on_option_name_string" = 'フルクローズフィードバックユニット' WHERE "option_id" = 16;
