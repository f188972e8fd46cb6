#ifndef KIVO_VIRTUAL_PLC_API_H
#define KIVO_VIRTUAL_PLC_API_H

/*
 * libkivo_virtualplc.so: PLCs that live in the middleware server's process,
 * for tests and for working without a PLC network. The server loads the
 * library by absolute path and reaches a PLC whose configuration string
 * names a virtual port ([DRVR]PORT:VIRTUAL<n>) through these functions.
 *
 * A virtual PLC answers every command with the parameter block it was sent
 * (an echo), except:
 *   command 0xF001  the request's first sub-block holds a 32-bit count n;
 *                   the answer is a block with one sub-block of type 1 and
 *                   n data bytes (0, 1, 2, ... 255, 0, ...); n <= 65528
 *
 * Fault switches, entries of the section [VPLC] of the configuration string:
 *   DELAY:<ms>      answer after this many milliseconds
 *   SILENT:1        never answer
 *   REFUSE:<hex>    answer with this RLYRESULT and no block
 *   GARBLE:1        answer with a block whose marker is wrong
 *
 * Results are RLYRESULT values; 0 is the PLC's success. Not thread-safe:
 * one thread uses one PLC.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KivoVirtualPlc KivoVirtualPlc;

typedef struct KivoVirtualPlcAnswer {
    uint16_t wResult; /* the PLC's RLYRESULT */
    int32_t nDelayMs; /* when to deliver it; -1: never */
    uint32_t dwSize;  /* bytes of lpBlock */
    uint8_t* lpBlock; /* the answer's parameter block, or NULL; free with KivoVirtualPlcFreeAnswer */
} KivoVirtualPlcAnswer;

/* A PLC for its configuration string (UTF-8); NULL when it names no virtual port. */
KivoVirtualPlc* KivoVirtualPlcOpen(const char* lpszConfig);
void KivoVirtualPlcClose(KivoVirtualPlc* plc);
/* Answers one command; lpBlock may be NULL when dwSize is 0. Returns 0. */
int KivoVirtualPlcCommand(KivoVirtualPlc* plc, uint16_t wCommand, const uint8_t* lpBlock, uint32_t dwSize,
                          KivoVirtualPlcAnswer* answer);
void KivoVirtualPlcFreeAnswer(KivoVirtualPlcAnswer* answer);

#ifdef __cplusplus
}
#endif

#endif /* KIVO_VIRTUAL_PLC_API_H */
