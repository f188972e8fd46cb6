#ifndef RLYRESULT_H
#define RLYRESULT_H

/*
 * RLYRESULT: the 16-bit result of every RLY function and of every command
 * reply.
 *
 *   bit 15     1 = error (RLY_ERROR), 0 = success (RLY_SUCCESS)
 *   bits 8-14  the component that produced the result (RLY_C_...)
 *   bits 0-7   the code (RLY_S_... and RLY_E_...)
 *
 * Callers test either the low byte (0 = done) or bit 15.
 */

#include <stdint.h>

typedef uint16_t RLYRESULT;

#define RLY_SUCCESS 0x0000u
#define RLY_ERROR 0x8000u

#define RLY_RESULT(error, component, code) \
    ((RLYRESULT)((error) | (((component)&0x7Fu) << 8) | ((code)&0xFFu)))
#define RLY_FAILED(result) (((result)&RLY_ERROR) != 0)
#define RLY_COMPONENT(result) (((result) >> 8) & 0x7Fu)
#define RLY_CODE(result) ((result)&0xFFu)

/* Components (bits 8-14). */
#define RLY_C_CORE 0
#define RLY_C_SESSION 1
#define RLY_C_ROUTING 2
#define RLY_C_SECURITY 3
#define RLY_C_SCHEDULER 4
#define RLY_C_DBMS 5
#define RLY_C_CONFIGURATOR 6
#define RLY_C_TRANSLATOR 7
#define RLY_C_MANAGER 8
#define RLY_C_DRIVER 9
#define RLY_C_DEVICE 10

/* Codes (low byte). */
#define RLY_S_OK 0
#define RLY_S_CANCEL 1
#define RLY_S_FALSE 2
#define RLY_S_STOPPED 3
#define RLY_E_BUFFER_OVERFLOW 4
#define RLY_E_DUPLICATE_NAME 5
#define RLY_E_ERROR 6
#define RLY_E_INIT_FAIL 7
#define RLY_E_INVALID_ADDRESS 8
#define RLY_E_INVALID_COMMAND 9
#define RLY_E_INVALID_FILE 10
#define RLY_E_INVALID_MODE 11
#define RLY_E_INVALID_NAME 12
#define RLY_E_INVALID_PARM 13
#define RLY_E_INVALID_PLC 14
#define RLY_E_INVALID_PROJECT 15
#define RLY_E_INVALID_USER 16
#define RLY_E_INVALID_KEY 17
#define RLY_E_LOCKED 18
#define RLY_E_NO_NAME 19
#define RLY_E_NO_PLC 20
#define RLY_E_NO_PROJECT 21
#define RLY_E_NO_PERMISSION 22
#define RLY_E_NO_SERVICE 23
#define RLY_E_OPEN_PLC 24
#define RLY_E_OPEN_POINT 25
#define RLY_E_OPEN_USER 26
#define RLY_E_COMMS_FAILED 27
#define RLY_E_ABORTED 28
#define RLY_E_BUSY 29
#define RLY_E_LIMIT 30
#define RLY_E_ROUTING 31
#define RLY_E_INVALID_POINT 32
#define RLY_E_INVALID_SETUP 33
#define RLY_E_INVALID_CONFIG 34
#define RLY_E_INVALID_UNIT 35
#define RLY_E_INVALID_DATA 36

#endif /* RLYRESULT_H */
