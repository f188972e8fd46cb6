// The chart view's form, creation, initial update and emptying. The chart's
// display is in ChartsViewDisplay.cpp, the grids in ChartsViewGrids.cpp, the
// plot and the view's commands in ChartsViewPlot.cpp.

#include "studio/charts/ChartsView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "framework/chart/Chart2D.h"
#include "framework/command/CmdUI.h"
#include "framework/dialogs/DataExchange.h"
#include "framework/grid/GridCtrl.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/charts/ChartsResource.h"
#include "studio/support/Translate.h"

namespace {

// The form's dialog units in pixels, for its 8-point font: the chart's
// labels are placed in pixels of a chart of this size.
QRect Dlu(int left, int top, int width, int height) {
    return {left * 3 / 2, top * 13 / 8, width * 3 / 2, height * 13 / 8};
}

// A group box of the settings holding one control.
QGroupBox* AddGroup(QBoxLayout* column, const char* title, QWidget* control) {
    auto* box = new QGroupBox(QString::fromLatin1(title));
    auto* inside = new QVBoxLayout(box);
    inside->addWidget(control);
    column->addWidget(box, 0, Qt::AlignLeft | Qt::AlignTop);
    return box;
}

// A setting grid: as large as its rows and columns, whatever they hold.
CGridCtrl* AddGroupedGrid(QBoxLayout* column, const char* title, int nID) {
    auto* grid = new CGridCtrl(nullptr, nID);
    grid->SetSizeToContents(Qt::Horizontal | Qt::Vertical);
    AddGroup(column, title, grid);
    return grid;
}

// An I/O curve's spin button: two arrows, the up one moving the curve up.
QWidget* AddSpin(QWidget* form, int nID, const QRect& where, const char* label,
                 const std::function<void(int)>& delta) {
    auto* spin = new QWidget(form);
    CWnd::SetDlgCtrlID(spin, nID);
    spin->setGeometry(where);
    auto* arrows = new QVBoxLayout(spin);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (const Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
        auto* button = new QToolButton(spin);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        arrows->addWidget(button);
        QObject::connect(button, &QToolButton::clicked, spin,
                         [delta, arrow] { delta(arrow == Qt::UpArrow ? -1 : 1); });
    }
    auto* text = new QLabel(QString::fromLatin1(label), form);
    text->setGeometry(where.left() - 4, where.bottom() + 2, where.width() + 20, 16);
    return spin;
}

}  // namespace

CChartsView::CChartsView() : CFormView(IDR_CHART_TEMPLATE) {
    BuildForm();
    ConnectControls();
    for (UINT nID : {ID_ENABLE_MEASURE, ID_SHOW_MARKERS, ID_DRIVE_UNIT})
        MapCommandUpdate(nID, [this, nID](CCmdUI* pCmdUI) { UpdateCommands(nID, pCmdUI); });
    MapCommandUpdate(ID_START_TRACE, &CChartsView::OnUpdateStartTrace);
    MapCommand(ID_START_TRACE, &CChartsView::OnStartTrace);
    MapCommand(ID_ENABLE_MEASURE, &CChartsView::OnEnableMeasure);
    MapCommand(ID_SHOW_MARKERS, &CChartsView::OnShowMarkers);
    MapCommand(ID_DRIVE_UNIT, &CChartsView::OnDriveUnit);
    MapCommand(ID_SAVE_PICTURE, &CChartsView::OnSavePicture);
    MapCommand(ID_EXPORT_DATA, &CChartsView::OnExportData);
    MapMessage(WM_TRACE_SETUP_NEXT, &CChartsView::OnTraceSetupNext);
    MapMessage(WM_TRACE_STATUS_REPLY, &CChartsView::OnTraceStatusReply);
    MapMessage(WM_TRACE_READ_NEXT, &CChartsView::OnTraceReadNext);

    if (CMainFrame* frame = GetMainFrame()) frame->m_pChartsView = this;
    SetWindowTag(QStringLiteral("CHARTS"));
    // The default caption, in the program's language.
    m_strCaption = TranslateString(m_strCaption);
}

CChartsView::~CChartsView() {
    CMainFrame* frame = GetMainFrame();
    if (!frame || frame->m_pChartsView != this) return;
    frame->m_pChartsView = nullptr;
    // A capture nobody can read out is no longer watched.
    frame->Request().StopWatchingTrace();
}

void CChartsView::BuildForm() {
    // The chart with its sliders, scroll bar and spins where the template
    // puts them; the settings beside it take the room their texts need.
    auto* chartArea = new QWidget(this);
    m_chart = new CChart2D(chartArea, IDC_CHART);
    m_chart->setGeometry(Dlu(18, 3, 305, 257));
    m_sliderY = new QSlider(Qt::Vertical, chartArea);
    SetDlgCtrlID(m_sliderY, IDC_SLIDER_Y);
    m_sliderY->setGeometry(Dlu(6, 17, 12, 219));
    m_sliderY2 = new QSlider(Qt::Vertical, chartArea);
    SetDlgCtrlID(m_sliderY2, IDC_SLIDER_Y2);
    m_sliderY2->setGeometry(Dlu(325, 17, 12, 219));
    m_scrollTime = new QScrollBar(Qt::Horizontal, chartArea);
    SetDlgCtrlID(m_scrollTime, IDC_SCROLL_TIME);
    m_scrollTime->setGeometry(Dlu(41, 261, 255, 9));
    AddSpin(chartArea, IDC_SPIN_IO1, Dlu(5, 244, 11, 16), "I/O-1",
            [this](int delta) { OnDeltaposSpinIO(1, delta); });
    AddSpin(chartArea, IDC_SPIN_IO2, Dlu(325, 244, 11, 16), "I/O-2",
            [this](int delta) { OnDeltaposSpinIO(2, delta); });
    // The template's room, and whatever its texts reach past it.
    chartArea->setFixedSize(Dlu(0, 0, 339, 284).united(chartArea->childrenRect()).size());

    // The settings scroll beside the chart in a client area too narrow for
    // both (a small screen, the workspace beside it).
    auto* settingsPane = new QScrollArea;
    settingsPane->setFrameShape(QFrame::NoFrame);
    settingsPane->setWidgetResizable(true);
    auto* settingsForm = new QWidget;
    auto* settings = new QVBoxLayout(settingsForm);
    settings->setContentsMargins(0, 0, 0, 0);
    m_gridTrigger = AddGroupedGrid(settings, "Trigger", IDC_GRID_TRIGGER);
    m_gridGraph = AddGroupedGrid(settings, "Graph Setting", IDC_GRID_GRAPH);
    auto* showAndCaption = new QHBoxLayout;
    m_gridShow = AddGroupedGrid(showAndCaption, "Show", IDC_GRID_SHOW);
    m_editCaption = new QLineEdit;
    SetDlgCtrlID(m_editCaption, IDC_CAPTION);
    m_editCaption->setMinimumWidth(Dlu(0, 0, 74, 0).width());
    AddGroup(showAndCaption, "Caption", m_editCaption);
    showAndCaption->addStretch(1);
    settings->addLayout(showAndCaption);
    settings->addStretch(1);
    settingsPane->setWidget(settingsForm);

    auto* form = new QHBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addWidget(chartArea, 0, Qt::AlignLeft | Qt::AlignTop);
    // All the room beside the chart: the pane scrolls only when that is
    // narrower than the settings.
    form->addWidget(settingsPane, 1);
}

QRect CChartsView::ShownContentsRect() const {
    const auto onScreen = [](const QWidget* widget) {
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    };
    QRect shown = onScreen(m_chart->parentWidget());
    for (const QWidget* control :
         std::initializer_list<const QWidget*>{m_gridTrigger, m_gridGraph, m_gridShow, m_editCaption})
        shown |= onScreen(control);
    return shown & onScreen(this);
}

void CChartsView::ConnectControls() {
    connect(m_chart, &CChart2D::Repainted, this, &CChartsView::OnChartEvent6);
    connect(m_sliderY, &QSlider::valueChanged, this, [this] { OnSliderDraw(1); });
    connect(m_sliderY2, &QSlider::valueChanged, this, [this] { OnSliderDraw(2); });
    connect(m_sliderY, &QSlider::sliderReleased, this, &CChartsView::OnSliderReleased);
    connect(m_sliderY2, &QSlider::sliderReleased, this, &CChartsView::OnSliderReleased);
    // The window is shown anew only when a scroll ends: a click on an arrow
    // or the bar, or the thumb let go.
    connect(m_scrollTime, &QScrollBar::valueChanged, this, [this] {
        if (!m_scrollTime->isSliderDown()) OnTimeScrolled();
    });
    connect(m_scrollTime, &QScrollBar::sliderReleased, this, &CChartsView::OnTimeScrolled);
    connect(m_gridTrigger, &CGridCtrl::BeforeEdit, this, &CChartsView::OnTriggerBeforeEdit);
    connect(m_gridTrigger, &CGridCtrl::ValidateEdit, this, &CChartsView::OnTriggerValidateEdit);
    connect(m_gridTrigger, &CGridCtrl::AfterEdit, this, &CChartsView::OnTriggerAfterEdit);
    connect(m_gridTrigger, &CGridCtrl::Click, this, &CChartsView::OnTriggerClick);
    connect(m_gridGraph, &CGridCtrl::BeforeEdit, this, &CChartsView::OnGraphBeforeEdit);
    connect(m_gridGraph, &CGridCtrl::ValidateEdit, this, &CChartsView::OnGraphValidateEdit);
    connect(m_gridGraph, &CGridCtrl::AfterEdit, this, &CChartsView::OnGraphAfterEdit);
    connect(m_gridGraph, &CGridCtrl::Click, this, &CChartsView::OnGraphClick);
    connect(m_gridShow, &CGridCtrl::AfterEdit, this, &CChartsView::OnShowAfterEdit);
    connect(m_editCaption, &QLineEdit::textEdited, this, &CChartsView::OnChangeCaption);
}

void CChartsView::DoDataExchange(CDataExchange* pDX) {
    if (pDX->m_bSaveAndValidate)
        m_strCaption = m_editCaption->text();
    else
        m_editCaption->setText(m_strCaption);
}

void CChartsView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    SetUpChartObjects();
    LoadIOSelections();
    InitGraphGrid();
    InitTriggerGrid();
    InitShowGrid();
    SetUpChartLooks();
    for (int row = 1; row < m_gridGraph->GetRows(); ++row) OnGraphAfterEdit(row, 4);
    m_nSampleCount = 1000;
    StartChart();
    TranslateWindow(*this);
}

void CChartsView::ClearChart() {
    m_arrSamples.clear();
    m_nPointCount = 1;
    ResetGroupData(m_group1);
    ResetGroupData(m_group2);
    m_nSampleCount = 1000;
    StartChart();
}

void CChartsView::ShowDebugCells() {
    m_gridGraph->SetColHidden(6, false);
    m_gridTrigger->SetRowHidden(0, false);
    m_gridTrigger->SetColHidden(2, false);
    m_chart->SetProperty(CHART_PROPERTY_DEBUG, 1);
}

void CChartsView::UpdateCommands(UINT nID, CCmdUI* pCmdUI) {
    switch (nID) {
        case ID_ENABLE_MEASURE:
            pCmdUI->SetCheck(IsMeasureMode() ? 1 : 0);
            pCmdUI->Enable(!m_arrSamples.empty());
            break;
        case ID_SHOW_MARKERS:
            pCmdUI->SetCheck(m_markerX && m_markerX->GetIsShowing() ? 1 : 0);
            pCmdUI->Enable(!m_arrSamples.empty());
            break;
        case ID_DRIVE_UNIT:
            pCmdUI->SetCheck(m_bDriveUnits);
            break;
        default:
            break;
    }
}
