/*
 * Shows the connect flow's state in a frameless modeless dialog and passes the user's actions back
 * to the flow. Create builds the controls first and starts the flow last, because the flow may
 * call the view methods from then on. Lists carry each row's GUID as item data, since sorting
 * makes row numbers useless as identities. Refilling the provider or adapter list blocks its
 * signals, so that only the user's choice counts as a change. DestroyWindow stops the flow and
 * empties the lists but leaves deleting the object to its owner.
 */
#include "ui/session/DlgRemoteConnect.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <cstring>

#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "session/DvrClientApp.h"
#include "ui/frame/ConnectHost.h"
#include "ui/kit/Language.h"
#include "ui/session/DlgServerList.h"
#include "ui/session/DlgUserConfirm.h"

namespace {

constexpr DWORD kOkElement = 0, kCancelElement = 1, kSearchElement = 2, kBackgroundElement = 3;

const char* const kStyle =
    "QListWidget { background: #20252c; color: #e8ecf1; border: 1px solid #4a5562; border-radius: 2px;"
    "  font: 9pt 'DejaVu Sans'; outline: none; }"
    "QListWidget::item { padding: 2px 4px; background: transparent; }"
    "QListWidget::item:selected { background: #3d6f9e; color: #ffffff; }"
    "QListWidget:disabled { color: #8a94a0; }"
    "QLineEdit, QComboBox { background: #20252c; color: #e8ecf1; border: 1px solid #4a5562; }";

// The GUID is kept as its raw bytes, because QVariant can hold a byte array without a registered
// type.
QByteArray GuidBytes(const GUID& g) {
  return QByteArray(reinterpret_cast<const char*>(&g), static_cast<int>(sizeof(GUID)));
}

bool GuidFromBytes(const QVariant& v, GUID* g) {
  QByteArray b = v.toByteArray();
  // A row without a GUID, such as the placeholder, yields an empty array. It is refused here and
  // leaves *g unchanged.
  if (b.size() != static_cast<int>(sizeof(GUID))) return false;
  std::memcpy(g, b.constData(), sizeof(GUID));
  return true;
}

}  // namespace

CDlgRemoteConnect::CDlgRemoteConnect(CDvrClientApp& app, IConnectHost* host, QWidget* parent)
    : plat::CDialogWnd(parent), m_app(app), m_pHost(host) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setModal(false);
  setWindowTitle("DVR Client");
}

// Covers a dialog deleted without Close. After Close the call does nothing, because the flag is
// already set.
CDlgRemoteConnect::~CDlgRemoteConnect() { DestroyWindow(); }

// ---- creation ----------------------------------------------------------------

BOOL CDlgRemoteConnect::Create(QWidget* parent) {
  // The flags are passed again because setParent without them would turn the dialog into a plain
  // child widget inside the parent.
  if (parent && parent != parentWidget()) setParent(parent, windowFlags());
  BuildControls();
  // A top-level window is moved in screen coordinates, so the parent's corner is added: a parent
  // at (100, 50) puts the dialog at (337, 201).
  QPoint origin = parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  move(origin + QPoint(kX, kY));
  m_ToolTip.Create(this);
  m_ToolTip.AddTool(&m_Search, GetLangString("TT_ETC", "NetworkSearch"));
  m_ToolTip.AddTool(&m_Ok, GetLangString("TT_ETC", "NetworkOK"));
  m_ToolTip.AddTool(&m_Cancel, GetLangString("TT_ETC", "NetworkCancel"));
  return OnInitDialog();
}

void CDlgRemoteConnect::BuildControls() {
  setStyleSheet(kStyle);
  m_Skin.Open(plat::ProgramFolder(), "Data18", this);
  m_Skin.CreateButton("", kOkElement, 0, 0, m_Ok, kOkId);
  m_Skin.CreateButton("", kCancelElement, 0, 0, m_Cancel, kCancelId);
  m_Skin.CreateButton("", kSearchElement, 0, 0, m_Search, kSearchId);
  m_Skin.LoadBitmap(kBackgroundElement, m_Background);
  connect(&m_Ok, &CSkinButton::clicked, this, [this] { OnOK(); });
  connect(&m_Cancel, &CSkinButton::clicked, this, [this] { OnCancel(); });
  connect(&m_Search, &CSkinButton::clicked, this, [this] { OnSearch(); });

  // The template's controls. The adapter combo and both edits are hidden, so
  // the adapter stays at its default and the player name is "DVR CLIENT".
  m_pAdapters = new QComboBox(this);
  m_pAdapters->setObjectName("adapters");
  m_pAdapters->setGeometry(330, 78, 200, 22);
  m_pAdapters->hide();
  m_pSessionEdit = new QLineEdit(this);
  m_pSessionEdit->setObjectName("session");
  m_pSessionEdit->setGeometry(330, 104, 200, 22);
  m_pSessionEdit->hide();
  m_pPlayerEdit = new QLineEdit(this);
  m_pPlayerEdit->setObjectName("player");
  m_pPlayerEdit->setMaxLength(static_cast<int>(CConnectFlow::kMaxPlayerName));
  m_pPlayerEdit->setGeometry(330, 130, 200, 22);
  m_pPlayerEdit->hide();

  m_pProviders = new QListWidget(this);
  m_pProviders->setObjectName("providers");
  // Sorting places rows by name while they are added, so a row number says nothing about the order
  // the flow gave them in.
  m_pProviders->setSortingEnabled(true);
  m_pProviders->setGeometry(20, 80, 510, 66);
  // This fires for changes made by code too, which is why ShowProviders and DestroyWindow block
  // the list's signals.
  connect(m_pProviders, &QListWidget::currentRowChanged, this, [this](int) { m_flow.ProviderChanged(); });

  m_pServers = new QListWidget(this);
  m_pServers->setObjectName("servers");
  m_pServers->setSortingEnabled(true);
  m_pServers->setGeometry(20, 172, 510, 124);
  // A double click acts like the OK button; the click has already made the row current.
  connect(m_pServers, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OnOK(); });

  m_Progress.Create(true, SkinRect{20, 306, 530, 326}, this, kProgressId);
  m_Progress.setObjectName("progress");
}

BOOL CDlgRemoteConnect::OnInitDialog() {
  // The window is kShownHeight high, 387 rather than kHeight's 467.
  setFixedSize(kWidth, kShownHeight);
  m_pSessionEdit->setText("DVR");
  m_pPlayerEdit->setText("DVR CLIENT");
  m_Progress.SetRange(0, 19);
  m_Progress.SetPos(0);
  // The bar counts the configuration download: no "0%" before it starts.
  m_Progress.SetShowText(0);
  // Started last, when the fields and the bar have their first values. The result becomes that of
  // Create.
  return m_flow.Start() ? TRUE : FALSE;
}

// ---- what the flow shows ---------------------------------------------------------

void CDlgRemoteConnect::Post(std::function<void()> fn) { plat::PostCall(Hwnd(), std::move(fn)); }

// Qt keeps override cursors on a stack for the whole application. Each true therefore needs
// exactly one false, or the wait cursor stays on.
void CDlgRemoteConnect::SetBusy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void CDlgRemoteConnect::ShowProviders(const std::vector<ConnectChoice>& rows, const GUID* current) {
  // Without the blocker, clearing the list and selecting a row would reach the flow as
  // ProviderChanged, as if the user had chosen.
  const QSignalBlocker block(m_pProviders);
  m_pProviders->clear();
  for (const ConnectChoice& row : rows) {
    auto* item = new QListWidgetItem(QString::fromStdString(row.name));
    item->setData(Qt::UserRole, GuidBytes(row.guid));
    m_pProviders->addItem(item);
  }
  // A second pass, because sorting still moves rows while they are being added. With a null
  // current, or one that is not in the list, nothing is selected here.
  for (int r = 0; current && r < m_pProviders->count(); ++r) {
    GUID g;
    if (GuidFromBytes(m_pProviders->item(r)->data(Qt::UserRole), &g) && g == *current) {
      m_pProviders->setCurrentRow(r);
      break;
    }
  }
}

// Returns false and leaves *guid alone when no row is current; this also holds before the controls
// are built.
bool CDlgRemoteConnect::SelectedProvider(GUID* guid) const {
  QListWidgetItem* item = m_pProviders ? m_pProviders->currentItem() : nullptr;
  return item && GuidFromBytes(item->data(Qt::UserRole), guid);
}

void CDlgRemoteConnect::ShowAdapters(const std::vector<ConnectChoice>& rows) {
  const QSignalBlocker block(m_pAdapters);
  m_pAdapters->clear();
  // An empty combo has index -1, so SelectedAdapter then returns false.
  if (rows.empty()) return;
  for (const ConnectChoice& row : rows) m_pAdapters->addItem(QString::fromUtf8(row.name.c_str()), GuidBytes(row.guid));
  // Sorted before the index is chosen, so that the index refers to the final order.
  m_pAdapters->model()->sort(0);
  // Without an "All Adapters" row, findText gives -1 and the first row in sorted order is taken.
  int all = m_pAdapters->findText("All Adapters");
  m_pAdapters->setCurrentIndex(all >= 0 ? all : 0);
}

bool CDlgRemoteConnect::SelectedAdapter(GUID* guid) const {
  if (!m_pAdapters || m_pAdapters->currentIndex() < 0) return false;
  return GuidFromBytes(m_pAdapters->currentData(), guid);
}

// Replaces the server list with a single row of text. The row gets no GUID, so CurrentServer
// returns it without an instance, and that tells it apart from a server that can be identified.
void CDlgRemoteConnect::ShowPlaceholder(Placeholder what) {
  QString text = kIdleText;
  if (what == Placeholder::kLooking) {
    text = kLookingText;
  } else if (what == Placeholder::kNothingFound) {
    const std::string lang = GetLangString("DLG_RemoteConnect", "NoServerFound");
    text = QString::fromStdString(lang.empty() ? std::string(kNothingFoundText) : lang);
  }
  m_pServers->clear();
  auto* item = new QListWidgetItem(text);
  m_pServers->addItem(item);
  m_pServers->setCurrentItem(item);
}

// Refills the list after a search and keeps the user's choice where it can. If the server in
// reselect is still among the rows it becomes current again; otherwise the top row does.
// Repainting is off meanwhile, so the list does not flicker through its empty state.
void CDlgRemoteConnect::ShowServers(const std::vector<ServerRow>& rows, const std::optional<GUID>& reselect) {
  m_pServers->setUpdatesEnabled(false);
  m_pServers->clear();
  QListWidgetItem* chosen = nullptr;
  for (const ServerRow& row : rows) {
    auto* item = new QListWidgetItem(QString::fromStdString(row.text));
    if (row.instance) item->setData(Qt::UserRole, GuidBytes(*row.instance));
    m_pServers->addItem(item);
    // The item pointer is remembered instead of a row number: a later row may sort in above it and
    // shift the number, but the pointer stays right.
    if (reselect && row.instance && *row.instance == *reselect) chosen = item;
  }
  // item(0) is the first row in sorted order, which need not be the first of rows.
  if (m_pServers->count() > 0) m_pServers->setCurrentItem(chosen ? chosen : m_pServers->item(0));
  m_pServers->setUpdatesEnabled(true);
  m_pServers->update();
}

// Rebuilds the row from what ShowServers stored, the text and the optional instance. No current
// row gives nullopt.
std::optional<ServerRow> CDlgRemoteConnect::CurrentServer() const {
  QListWidgetItem* item = m_pServers ? m_pServers->currentItem() : nullptr;
  if (!item) return std::nullopt;
  ServerRow row;
  row.text = item->text().toStdString();
  GUID g;
  if (GuidFromBytes(item->data(Qt::UserRole), &g)) row.instance = g;
  return row;
}

void CDlgRemoteConnect::EnableServerList(bool enable) { m_pServers->setEnabled(enable); }

// Each argument has three meanings: negative leaves the button as it is, 0 disables it and a
// positive value enables it. EnableButtons(0, -1, 1) disables OK, enables Cancel and does not
// touch Search.
void CDlgRemoteConnect::EnableButtons(int ok, int search, int cancel) {
  if (ok >= 0) m_Ok.EnableWindow(ok != 0);
  if (search >= 0) m_Search.EnableWindow(search != 0);
  if (cancel >= 0) m_Cancel.EnableWindow(cancel != 0);
}

void CDlgRemoteConnect::HideSearch() { m_Search.hide(); }

void CDlgRemoteConnect::ShowDownload(uint32_t done, uint32_t count) {
  // The number was switched off in OnInitDialog; the first progress report turns it on. With done
  // 10 and count 40 the bar stands at a quarter.
  m_Progress.SetShowText(1);
  m_Progress.SetRange(0, static_cast<int>(count));
  m_Progress.SetPos(static_cast<int>(done));
}

std::string CDlgRemoteConnect::PlayerName() const {
  return m_pPlayerEdit->text().left(static_cast<int>(CConnectFlow::kMaxPlayerName)).toStdString();
}

// ---- what the flow asks ------------------------------------------------------------

// Both questions touch nothing of the dialog once their modal loop has
// returned: the main window may have deleted it meanwhile.
bool CDlgRemoteConnect::AskServer(bool phoneMode, ServerBookChoice* choice) {
  ServerListContext ctx;
  ctx.folder = m_app.DataFolder();
  ctx.vendor = m_app.Vendor();
  ctx.directory = &m_app.Directory();
  // Parented to the host's window instead of this dialog. Were this dialog deleted during the
  // modal loop, Qt would also delete its children, and the book lives on the stack.
  CDlgServerList book(ctx, m_pHost ? m_pHost->HostWindow() : nullptr);
  book.m_bPhoneMode = phoneMode;
  const int result = book.DoModal();
  // The choice is filled in after a cancel too; only the return value tells whether the user
  // accepted it.
  choice->address = book.ResultAddress();
  choice->name = book.Name();
  choice->port = book.Port() > 0 ? static_cast<uint32_t>(book.Port()) : 0;
  choice->phone = book.Phone();
  return result == plat::IDOK;
}

// Returns the login's user value, or -1 when the login was cancelled or gave a negative one, so
// the caller needs a single test.
int CDlgRemoteConnect::AskLogin() {
  CDlgUserConfirm login(CDlgUserConfirm::TargetFor(m_app), m_pHost ? m_pHost->HostWindow() : nullptr);
  const int result = login.exec();
  const int user = login.Result();
  return result == QDialog::Accepted && user >= 0 ? user : -1;
}

void CDlgRemoteConnect::ShowMessage(const char* key, bool titled) {
  // While this dialog is hidden the message belongs to the host's window, or to none without a
  // host.
  QWidget* parent = isVisible() ? static_cast<QWidget*>(this) : (m_pHost ? m_pHost->HostWindow() : nullptr);
  plat::MessageBox(parent, GetLangString("MESSAGE", key), titled ? "DVR Client" : "");
}

void CDlgRemoteConnect::Tell(HostEvent event) {
  // The host is optional; without one the events are dropped.
  if (!m_pHost) return;
  switch (event) {
    case HostEvent::kResetDisplay:
      m_pHost->ResetDisplayView();
      break;
    case HostEvent::kNetworkPressed:
      m_pHost->SetNetworkButtonPressed(true);
      break;
    case HostEvent::kNetworkReleased:
      m_pHost->SetNetworkButtonPressed(false);
      break;
    case HostEvent::kLoginCancelled:
      m_pHost->OnLoginCancelled();
      break;
    case HostEvent::kFinished:
      m_pHost->OnConnectFinished();
      break;
    case HostEvent::kCancelled:
      m_pHost->OnConnectCancelled();
      break;
    case HostEvent::kReopen:
      m_pHost->ReopenConnectDialog();
      break;
  }
}

// ---- close and destroy ---------------------------------------------------------------

void CDlgRemoteConnect::Close(bool accepted) {
  QDialog::done(accepted ? QDialog::Accepted : QDialog::Rejected);
  // The dialog's result is already set by done, and the object itself stays until its owner
  // deletes it.
  DestroyWindow();
}

// Qt calls reject for the Escape key. Passing it to OnCancel lets the flow end the attempt, where
// the base version would just hide the dialog.
void CDlgRemoteConnect::reject() { OnCancel(); }

void CDlgRemoteConnect::DestroyWindow() {
  if (m_bDestroyed) return;
  m_bDestroyed = true;
  // The flow stops first, while the lists it reads through this view are still filled.
  m_flow.Stop();
  m_ToolTip.DelTool(&m_Search);
  m_ToolTip.DelTool(&m_Ok);
  m_ToolTip.DelTool(&m_Cancel);
  // The pointers are null if Create never ran, and the destructor comes through here in that case
  // too.
  if (m_pServers) m_pServers->clear();
  if (m_pProviders) {
    // Clearing would otherwise report a provider change to a flow that has just been stopped.
    const QSignalBlocker block(m_pProviders);
    m_pProviders->clear();
  }
  if (m_pAdapters) {
    const QSignalBlocker block(m_pAdapters);
    m_pAdapters->clear();
  }
  hide();
}

// ---- painting, dragging ----------------------------------------------------------

void CDlgRemoteConnect::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_Background.IsEmpty())
    p.fillRect(rect(), QColor(0x1d, 0x21, 0x27));
  else
    m_Background.Draw(p);
  QFont f("DejaVu Sans");
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0xa9, 0xb4, 0xc2));
  p.drawText(QRect(20, 60, 300, 18), Qt::AlignLeft | Qt::AlignVCenter, "NETWORK");
  p.drawText(QRect(20, 152, 300, 18), Qt::AlignLeft | Qt::AlignVCenter, "DVR SERVERS");
}

void CDlgRemoteConnect::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // A resize ends a running drag, whose starting point belongs to the old geometry.
  m_Drag.End();
}

void CDlgRemoteConnect::mousePressEvent(QMouseEvent* e) {
  // The drag helper is asked first; a press it does not take goes on to the base class.
  if (!m_Drag.Press(this, e)) QDialog::mousePressEvent(e);
}

void CDlgRemoteConnect::mouseMoveEvent(QMouseEvent* e) {
  if (!m_Drag.Move(this, e)) QDialog::mouseMoveEvent(e);
}

void CDlgRemoteConnect::mouseReleaseEvent(QMouseEvent* e) {
  m_Drag.End();
  QDialog::mouseReleaseEvent(e);
}
