#ifndef RLYAPI_H
#define RLYAPI_H

/*
 * The RLY API of librlyapi32.so: the client library of the PLC-network
 * middleware.
 *
 * Conventions of every function here:
 * - Texts are NUL-terminated UTF-8.
 * - Every function returns an RLYRESULT (rlyresult.h); none throws, none
 *   keeps a pointer the caller passed in beyond the call.
 * - Any thread may call any function. The functions below need no client
 *   instance (no RLYInitialize on the calling thread).
 * - Every function but the two configuration-entry functions writes its
 *   name, its arguments and its result to the trace channel when the trace
 *   viewer was running when the library was loaded. Secrets passed as
 *   arguments are never written in clear.
 */

#include <stdint.h>

#include "rlyresult.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(RLYAPI_BUILDING)
#define RLYAPI __attribute__((visibility("default")))
#else
#define RLYAPI
#endif

/* ---------------------------------------------------------------------------
 * Configuration strings
 *
 * A configuration string is at most RLY_CONFIG_MAX characters: sections
 * "[NAME]" each followed by entries "KEY:VALUE;". A '/' makes the character
 * after it ordinary; names and values written here get a '/' before each of
 * [ ] : ; " and /. Section names and keys match byte for byte, case
 * included; the first section of a name and the first entry of a key count.
 * ------------------------------------------------------------------------- */

#define RLY_CONFIG_MAX 4096
/* A buffer that holds any configuration string with its NUL. */
#define RLY_CONFIG_BUFFER (RLY_CONFIG_MAX + 1)

/*
 * Copies the value of entry lpszKey of section lpszSection, or with
 * lpszKey NULL the whole body of the section exactly as stored, into
 * lpszValue (at most wBufLen - 1 characters and a NUL).
 *
 *   0x0100  done; a missing section or entry gives an empty value
 *   0x8104  the value does not fit; lpszValue is set empty
 *   0x810D  lpszConfig or lpszSection NULL or empty, lpszValue NULL,
 *           wBufLen 0, or lpszKey empty; lpszValue is not touched
 */
RLYAPI RLYRESULT RLYGetConfigEntry(const char* lpszConfig, const char* lpszSection, const char* lpszKey,
                                   char* lpszValue, uint16_t wBufLen);

/*
 * Changes the string lpszConfig in place; the caller's buffer must hold the
 * changed string and its NUL (RLY_CONFIG_BUFFER bytes always do).
 *   key and value:  sets the entry, adding it (and its section) when missing
 *   key, no value:  removes the entry (the section stays)
 *   value, no key:  replaces the whole body of the section with lpszValue
 *                   as given (no escaping), adding the section when missing
 *   neither:        removes the whole section
 * NULL and "" both count as no key or no value.
 *
 *   0x0100  done
 *   0x8104  the changed string would be longer than RLY_CONFIG_MAX; the
 *           string is unchanged
 *   0x810D  lpszConfig NULL, or lpszSection NULL or empty; unchanged
 */
RLYAPI RLYRESULT RLYSetConfigEntry(char* lpszConfig, const char* lpszSection, const char* lpszKey,
                                   const char* lpszValue);

/* ---------------------------------------------------------------------------
 * Parameter blocks: the argument block of a PLC command and of memory and
 * program transfers, and the form in which command replies come back.
 *
 * One contiguous block, little-endian: a marker word 0xFFFF, a length word
 * (the bytes after these four), then sub-blocks back to back, each a struct
 * type word, a data length word n and n data bytes. A block lives in the
 * library's memory: it is made by RLYCreateParameterBlock (or returned by a
 * command), grown by RLYExtendParameterBlock and freed only by
 * RLYDeleteParameterBlock. Its length word never exceeds 65535.
 * ------------------------------------------------------------------------- */

#define RLY_PARAMETER_BLOCK_MARKER 0xFFFFu

typedef struct RLYPARAMETERBLOCK {
    uint16_t wMarker; /* RLY_PARAMETER_BLOCK_MARKER */
    uint16_t wLength; /* bytes of sub-blocks that follow */
} RLYPARAMETERBLOCK;

typedef struct RLYSUBBLOCK {
    uint16_t wStructType;
    uint16_t wLength; /* data bytes that follow */
} RLYSUBBLOCK;

/*
 * Makes a block with one zeroed sub-block of nStructType and nLength data
 * bytes. *lppData receives the block; *lppStruct (when lppStruct is not
 * NULL) its sub-block's first data byte.
 *
 *   0x0000  done
 *   0x8006  no memory
 *   0x800D  lppData NULL, nLength negative, or a block longer than the
 *           length word can say (nLength + 4 > 65535)
 */
RLYAPI RLYRESULT RLYCreateParameterBlock(int32_t nStructType, int32_t nLength, void** lppData,
                                         void** lppStruct);

/*
 * Grows the block *lppData: fCurrent 0 appends a zeroed sub-block of
 * nStructType and nLength data bytes; fCurrent non-zero lengthens the last
 * sub-block's data by nLength zero bytes (nStructType unused). The block
 * moves: *lppData receives the new block and the old one is freed.
 * *lppStruct (when given) receives the last sub-block's first data byte, so
 * new bytes of a lengthened sub-block start at its old data length.
 *
 *   0x0000  done
 *   0x8006  no memory; the old block stays as it was
 *   0x800D  lppData or *lppData NULL, no marker, nLength negative, or a
 *           block that would outgrow the length word; the block is unchanged
 */
RLYAPI RLYRESULT RLYExtendParameterBlock(int32_t nStructType, int32_t nLength, int32_t fCurrent,
                                         void** lppData, void** lppStruct);

/*
 * Frees a block.
 *
 *   0x0000  done
 *   0x800D  lpData NULL or not a block (no marker); nothing is freed
 */
RLYAPI RLYRESULT RLYDeleteParameterBlock(void* lpData);

#ifdef __cplusplus
}
#endif

#endif /* RLYAPI_H */
