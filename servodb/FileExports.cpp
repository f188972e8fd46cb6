// The working copy: TvdbCopy, TvdbOpen, TvdbClose, TvdbRemove.

#include "servodb/Exported.h"
#include "servodb/ModelDatabase.h"
#include "servodb/WorkingCopy.h"

using tvdb::ModelDatabase;
using tvdb::WorkingCopy;

// Makes, opens, closes and deletes the working copy, one stage per export, each inside guarded.
// Copying and removing add the error value to a base of their own, while opening passes on the
// code that ModelDatabase built.
TvdbErrorCode TvdbCopy(int16_t language) {
    return tvdb::guarded([&] {
        if (const auto ec = WorkingCopy::copyFrom(language)) tvdb::fail(0x2B8F0000 + ec.value());
    });
}

TvdbErrorCode TvdbOpen(void) {
    return tvdb::guarded([] {
        if (const std::int32_t code = ModelDatabase::instance().open()) tvdb::fail(code);
    });
}

TvdbErrorCode TvdbClose(void) {
    return tvdb::guarded([] { ModelDatabase::instance().close(); });
}

TvdbErrorCode TvdbRemove(void) {
    return tvdb::guarded([] {
        if (const auto ec = WorkingCopy::remove()) tvdb::fail(0x2B810000 + ec.value());
    });
}
