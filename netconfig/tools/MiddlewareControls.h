#pragma once

// The middleware's controls that QF-Net hosts: their class ids, the dispatch
// ids of the members QF-Net calls (each returns a BOOL) and the control ids
// of the hidden child windows they sit in.

#include <cstdint>

#include "platform/com/Guid.h"
#include "platform/com/IDispatch.h"

namespace mwcontrols {

using platform::com::DispId;
using platform::com::Guid;

namespace iotable {
constexpr Guid kClassId = Guid::literal("{A8DA5DA6-252E-11D1-895B-006097D5E203}");
constexpr DispId kOpen = 1;  // (short PLC, string configuration, short 0, variant, variant)
constexpr DispId kClose = 4;
constexpr DispId kServes = 12;  // (short 0, string model)
}  // namespace iotable

namespace plcsetup {
constexpr Guid kClassId = Guid::literal("{1FF51285-F47E-11D0-8921-006097D5E203}");
constexpr DispId kOpen = 1;  // (short PLC, string configuration, short 0, variant)
constexpr DispId kClose = 4;
constexpr DispId kServes = 11;  // (short 0, string model)
}  // namespace plcsetup

namespace errorstatus {
constexpr Guid kClassId = Guid::literal("{8A88E887-1BC4-11D1-9D63-9D14AB887A3E}");
constexpr DispId kOpen = 1;  // (short PLC, string configuration or none, short kOpenFlags)
constexpr int16_t kOpenFlags = 16;
constexpr DispId kClose = 4;
constexpr DispId kPlcName = 5;  // (string PLC name)
}  // namespace errorstatus

namespace routing {
constexpr Guid kClassId = Guid::literal("{D8972300-F189-11D2-BACD-00105A9B96F5}");
constexpr DispId kOnline = 1;    // (short PLC, string configuration)
constexpr DispId kOpenFile = 2;  // (string path)
constexpr DispId kNew = 3;       // (short kind 2, 4 or 8)
constexpr DispId kServes = 6;    // (short 0, string model)
constexpr DispId kClose = 9;
}  // namespace routing

namespace datalink {
constexpr Guid kClassId = Guid::literal("{71619025-B3C3-11D3-BEA8-00600827455A}");
constexpr DispId kEditorOpen = 2;
constexpr DispId kServes = 3;  // (short PLC, string model)
constexpr DispId kClose = 4;
constexpr DispId kNew = 5;       // (short kind 0 or 1)
constexpr DispId kOnline = 6;    // (short project, short PLC, short link flag, short unit)
constexpr DispId kOpenFile = 7;  // (short link flag, string path)
constexpr DispId kIdle = 8;
}  // namespace datalink

namespace scanner {
constexpr Guid kClassId = Guid::literal("{45E7507E-2D3E-11D3-9E31-00105A9B891B}");
constexpr DispId kScan = 1;
}  // namespace scanner

// The hidden child windows the controls sit in.
constexpr int IDC_IO_TABLE = 1901;
constexpr int IDC_PLC_SETUP = 1902;
constexpr int IDC_ERROR_STATUS = 1903;
constexpr int IDC_ROUTING = 1904;
constexpr int IDC_DATA_LINK = 1905;
constexpr int IDC_SCANNER = 1906;

}  // namespace mwcontrols
