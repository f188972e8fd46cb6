#ifndef KIVO_VIRTUAL_PLC_PLUGIN_H
#define KIVO_VIRTUAL_PLC_PLUGIN_H

/*
 * What the middleware server asks of a library of virtual PLCs
 * (libkivo_virtualplc.so beside the server): PLCs that live in the server's
 * process. The server loads the library by absolute path and reaches a PLC
 * whose configuration string names a virtual port ([DRVR]PORT:VIRTUAL<n>)
 * through these functions; the library implements them.
 *
 * A command is answered at once (KivoVirtualPlcCommand fills the answer, with
 * the delay after which the server hands it on) or later: the answer says
 * KIVO_VPLC_LATER, and the procedure given to KivoVirtualPlcOpen receives it
 * with the same ticket, once, on a thread of the library, never after
 * KivoVirtualPlcClose returned (a PLC closed first gives none).
 *
 * Results are RLYRESULT values; 0 is the PLC's success. Not thread-safe:
 * one thread uses the library (later answers come from the library's own
 * threads).
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KivoVirtualPlc KivoVirtualPlc;

/* nDelayMs of an answer that comes later, to the PLC's later procedure. */
#define KIVO_VPLC_LATER (-2)

typedef struct KivoVirtualPlcAnswer {
    uint16_t wResult;  /* the PLC's RLYRESULT */
    int32_t nDelayMs;  /* when to deliver it; -1: never; KIVO_VPLC_LATER */
    uint32_t dwSize;   /* bytes of lpBlock */
    uint8_t* lpBlock;  /* the answer's parameter block, or NULL; free with KivoVirtualPlcFreeAnswer */
    uint32_t dwTicket; /* of an answer that comes later; 0 otherwise */
} KivoVirtualPlcAnswer;

/* Takes an answer given later; the answer (and its block) is the caller's. */
typedef void (*KivoVirtualPlcLater)(void* lpContext, KivoVirtualPlcAnswer* lpAnswer);

/* A PLC for its configuration string (UTF-8); NULL when it names no virtual
 * port. lpfnLater (may be NULL: later answers are then dropped) receives
 * the answers that come later, with lpContext. */
KivoVirtualPlc* KivoVirtualPlcOpen(const char* lpszConfig, KivoVirtualPlcLater lpfnLater, void* lpContext);
/* Later answers still awaited are dropped; the PLC's lines close. */
void KivoVirtualPlcClose(KivoVirtualPlc* plc);
/* Which PLC it is: the same text for every open of one PLC ("VIRTUAL1/0/3"). */
const char* KivoVirtualPlcResource(const KivoVirtualPlc* plc);
/* Answers one command; lpBlock may be NULL when dwSize is 0. Returns 0. */
int KivoVirtualPlcCommand(KivoVirtualPlc* plc, uint16_t wCommand, const uint8_t* lpBlock, uint32_t dwSize,
                          KivoVirtualPlcAnswer* answer);
void KivoVirtualPlcFreeAnswer(KivoVirtualPlcAnswer* answer);

#ifdef __cplusplus
}
#endif

#endif /* KIVO_VIRTUAL_PLC_PLUGIN_H */
