// The drive of an axis in its [tablemanager] row: the ids and versions of
// servo, option unit and motor, and the encoder as its firmware shows it.

#include "servodb/EncoderTable.h"
#include "servodb/Exported.h"
#include "servodb/ModelDatabase.h"
#include "servodb/SqlText.h"
#include "servodb/TableManager.h"

using tvdb::formatSql;

// Records the drive of an axis in two writes to one [tablemanager] row: first ids and versions,
// inserted or updated, then the encoder's ability and type as EncoderTable gives them. The row has
// to exist before the second write, which is an UPDATE. Each statement is a step of its own, so
// when the encoder lookup fails, the ids already written stay.
TvdbErrorCode TvdbModelInfoCreate(int32_t servo_id, int32_t servo_firm, int32_t servo_qmod, int32_t prate_id,
                                  int32_t option_id, int32_t option_firm, int32_t option_qmod,
                                  int32_t motor_id, int32_t encoder_id, int32_t encoder_firm, int16_t axis) {
    return tvdb::guarded([&] {
        tvdb::ModelDatabase& database = tvdb::ModelDatabase::instance();
        database.requireOpen(0x72);
        if (!tvdb::TableManager::hasRow(0x86, axis)) {
            database.execute(
                0x87,
                formatSql("INSERT INTO "
                          "[tablemanager]([axis_num],[servo_id],[sFirm_version],[sQmod_version],[prate],"
                          "[option_id],[oFirm_version],[oQmod_version],[motor_id],[eFirm_id]) "
                          "VALUES(%d,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld)",
                          {axis, servo_id, servo_firm, servo_qmod, prate_id, option_id, option_firm,
                           option_qmod, motor_id, encoder_firm}));
        } else {
            // Only the drive columns are set, so table names that TvdbMonCreate registered in the
            // same row survive. The axis moves to the end of the values because its placeholder
            // comes last here.
            database.execute(
                0x88, formatSql("UPDATE [tablemanager] SET [tablemanager].[servo_id] = "
                                "%ld,[tablemanager].[sFirm_version] = "
                                "%ld,[tablemanager].[sQmod_version] = %ld,[tablemanager].[prate] = "
                                "%ld,[tablemanager].[option_id] = %ld,[tablemanager].[oFirm_version] = "
                                "%ld,[tablemanager].[oQmod_version] = %ld,[tablemanager].[motor_id] = "
                                "%ld,[tablemanager].[eFirm_id] = %ld WHERE([tablemanager].[axis_num] = %d)",
                                {servo_id, servo_firm, servo_qmod, prate_id, option_id, option_firm,
                                 option_qmod, motor_id, encoder_firm, axis}));
        }
        // The firmware value is stored in [eFirm_id] either way; here it decides only which lookup
        // is used.
        const bool withFirmware = encoder_firm != TVDB_NO_ENCODER_FIRMWARE;
        const tvdb::EncoderValues encoder =
            withFirmware
                ? tvdb::EncoderTable::atFirmware("ModelEFencodor", {0x97, 0x98, 0x99, 0x9A, 0x8B, 0x9B},
                                                 motor_id, encoder_id, encoder_firm)
                : tvdb::EncoderTable::catalogued(0x89, motor_id, encoder_id);
        // The %c marks take no value: ability fills %ld, type %s and axis %d. The step code
        // follows the lookup chosen above.
        database.execute(
            withFirmware ? 0x8C : 0x8A,
            formatSql("UPDATE [tablemanager] SET [encodor_ability] = %ld,[encodor_type] = %c%s%c "
                      "WHERE([axis_num] = %d)",
                      {encoder.ability, encoder.type, axis}));
    });
}
