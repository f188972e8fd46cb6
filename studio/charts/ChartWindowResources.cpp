/*
 * Fills the framework's string and tool bar tables with what the chart window needs, keyed by
 * command id and template number. CChartsFrame::OnCreate loads the tool bar by that same number,
 * so the registration has to run before the frame is created.
 */
#include "studio/charts/ChartWindowResources.h"

#include "framework/resource/ResourceTable.h"
#include "framework/resource/StringTable.h"
#include "studio/Resource.h"
#include "studio/app/ProgramImages.h"
#include "studio/charts/ChartsResource.h"

namespace {

// Each command's prompt and tool tip are its name.
constexpr CStringTable::Entry kStrings[] = {
    {ID_SAVE_CHART, "Save Chart\nSave Chart"},
    {ID_OPEN_CHART, "Open Chart\nOpen Chart"},
    {ID_ZOOM_OUT, "Up one zoom level\nUp one zoom level"},
    {ID_ZOOM_RESET, "Reset Zoom\nReset Zoom"},
    {ID_START_TRACE, "Start Trace\nStart Trace"},
    {ID_ENABLE_MEASURE, "Enable Measure\nEnable Measure"},
    {ID_SHOW_MARKERS, "Show Markers\nShow Markers"},
    {ID_DRIVE_UNIT, "Drive Unit\nDrive Unit"},
    {ID_SAVE_PICTURE, "Save graph as picture\nSave graph as picture"},
    {ID_EXPORT_DATA, "Export graph data\nExport graph data"},
};

// The buttons from left to right, with ID_SEPARATOR between groups. Each command here also has its
// text in kStrings, so a new button needs an entry in both.
const UINT kToolBarButtons[] = {
    ID_SAVE_CHART, ID_OPEN_CHART,  ID_SEPARATOR, ID_ZOOM_OUT,       ID_ZOOM_RESET,
    ID_SEPARATOR,  ID_START_TRACE, ID_SEPARATOR, ID_ENABLE_MEASURE, ID_SHOW_MARKERS,
    ID_SEPARATOR,  ID_DRIVE_UNIT,  ID_SEPARATOR, ID_SAVE_PICTURE,   ID_EXPORT_DATA,
};

}  // namespace

void RegisterChartWindowResources() {
    CStringTable::Register(kStrings);
    CResourceTable::RegisterToolBar(IDR_CHART_TEMPLATE,
                                    {{19, 19},
                                     {std::begin(kToolBarButtons), std::end(kToolBarButtons)},
                                     ToolBarStripPath(IDR_CHART_TEMPLATE),
                                     {}});
}
