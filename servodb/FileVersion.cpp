// The library's file version, which a program reads from the file beside it.

#include "platform/loader/FileVersion.h"

KIVO_EMBED_FILE_VERSION(KIVO_FILE_VERSION_TEXT);
