#include "tools/CloseTools.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/automation/ControlHost.h"
#include "tools/MiddlewareControls.h"
#include "tools/ToolIds.h"

CCloseTools::CCloseTools(const Tools& tools, QWidget* pParent)
    : CDialog(IDD_CLOSE_TOOLS, pParent), m_tools(tools) {
    setWindowTitle(tr("Closing the PLC Tools"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("QF-Net must close the PLC Tools in order to proceed."), this));
    auto* advice = new QLabel(tr("If this dialog does not close automatically within a few seconds then you "
                                 "should switch to the application shown below and check that there are no "
                                 "open dialogs awaiting user input."),
                              this);
    advice->setWordWrap(true);
    layout->addWidget(advice);
    m_pName = new QLabel(this);
    m_pName->setAlignment(Qt::AlignCenter);
    m_pName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetDlgCtrlID(m_pName, IDC_CLOSE_TOOLS_NAME);
    layout->addWidget(m_pName);
    MapMessage(WM_CLOSE_TOOLS_IDLE, &CCloseTools::OnIdle);
}

bool CCloseTools::AnyKept(const Tools& tools) {
    return std::ranges::any_of(
        std::initializer_list<Tool>{tools.ioTable, tools.plcSetup, tools.routing, tools.dataLink},
        [](const Tool& tool) { return tool.flags->open; });
}

bool CCloseTools::AnyOpen(const Tools& tools) {
    return tools.errorStatus.flags->open || AnyKept(tools);
}

QString CCloseTools::GetComponentName() const {
    return m_pName->text();
}

void CCloseTools::ShowName(const QString& name) {
    m_pName->setText(name);
    // The close that follows may not return for a while: the name must be
    // on screen before it starts.
    repaint();
}

LRESULT CCloseTools::OnIdle(WPARAM, LPARAM) {
    if (m_bDone) return 0;
    m_bDone = true;
    const QFont own = m_pName->font();
    QFont bold = own;
    bold.setWeight(QFont::Bold);
    m_pName->setFont(bold);
    // The PLC error status keeps its open flag: the view does not learn when
    // its user closes it, so it is closed again every time. A tool whose
    // close returns FALSE stays open: its user kept the editor and the
    // changes it asked about.
    const struct {
        QString name;
        Tool tool;
        platform::com::DispId close;
        bool keepsOpenFlag;
    } steps[] = {
        {tr("IO Table"), m_tools.ioTable, mwcontrols::iotable::kClose, false},
        {tr("PLC Setup"), m_tools.plcSetup, mwcontrols::plcsetup::kClose, false},
        {tr("PLC Error Log"), m_tools.errorStatus, mwcontrols::errorstatus::kClose, true},
        {tr("PLC Routing Table"), m_tools.routing, mwcontrols::routing::kClose, false},
        {tr("Datalink Editor"), m_tools.dataLink, mwcontrols::datalink::kClose, false},
    };
    for (const auto& step : steps) {
        ShowName(step.name);
        if (!step.tool.flags->open) continue;
        const bool closed = step.tool.control->InvokeBool(step.close);
        if (closed && !step.keepsOpenFlag) step.tool.flags->open = step.tool.flags->available = false;
    }
    m_pName->setFont(own);
    repaint();
    EndDialog(IDCANCEL);
    return 0;
}
