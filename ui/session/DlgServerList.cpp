/*
 * Lets the user pick, add, change and delete entries of the TCP/IP or the phone server book, and
 * returns the chosen target through the result getters. The caller sets the phone mode before
 * DoModal, which builds the controls and loads the matching book. In the book views a combo row's
 * number is also the entry's index, so each change is made to both. A directory server, if
 * enabled, is polled by timers in two stages: connected, then answered. OK writes the book and
 * takes the fields; every way out passes through Cleanup, which detaches the dialog from the
 * directory client.
 */
#include "ui/session/DlgServerList.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "platform/DebugLog.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "ui/kit/Language.h"
#include "ui/session/IpAddressCtrl.h"

namespace {

constexpr DWORD kOkElement = 0, kCancelElement = 1, kBackground = 2, kPhonePicture = 3, kNumberPicture = 4;
const char* const kClientConfig = "ClientConfig.ini";

const char* const kStyle =
    "QComboBox, QLineEdit { background: #20252c; color: #e8ecf1; border: 1px solid #4a5562;"
    "  border-radius: 2px; padding: 0px 6px; font: 9pt 'DejaVu Sans'; }"
    "QLineEdit:disabled, QComboBox:disabled { color: #8a94a0; background: #262b33; }"
    "CIpAddressCtrl QLineEdit { padding: 0px 1px; }"
    "QLabel { color: #e8ecf1; font: 9pt 'DejaVu Sans'; }"
    "QLabel#directoryNote { color: #ffb347; font: 8pt 'DejaVu Sans'; }"
    // New, Update and Delete look like the skin's buttons.
    "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3a434f, stop:1 #2a313a);"
    "  color: #e3e8ee; border: 1px solid #4d5866; border-radius: 4px; font: bold 12px 'DejaVu Sans'; }"
    "QPushButton:checked, QPushButton:pressed { color: #ffffff; border-color: #7abaff;"
    "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f8fe8, stop:1 #1c62ad); }"
    "QPushButton:disabled { background: #22272e; border-color: #2e343c; color: #5c6672; }";

// The four octets of a dotted text; a part that is missing or not a number
// gives 0, a larger one 255.
void SplitDotted(const std::string& text, uint32_t octets[4]) {
  size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    octets[i] = 0;
    // Once the last part is read, pos lies past the end and the remaining octets become 0. A
    // trailing dot leaves pos equal to the size, which gives an empty part and so 0 as well.
    if (pos > text.size()) continue;
    size_t dot = text.find('.', pos);
    std::string part = text.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
    pos = dot == std::string::npos ? text.size() + 1 : dot + 1;
    uint32_t v = 0;
    // More than three characters do not count as a number. "10.300.x" gives 10, 255, 0 and 0,
    // while a part of 1234 gives 0 and not 255. The limit also keeps v from overflowing where its
    // value is used.
    bool digits = !part.empty() && part.size() <= 3;
    for (char c : part) {
      if (c < '0' || c > '9')
        digits = false;
      else
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    octets[i] = digits ? (v > 255 ? 255 : v) : 0;
  }
}

}  // namespace

CDlgServerList::CDlgServerList(const ServerListContext& context, QWidget* parent)
    : plat::CDialogWnd(parent), m_ctx(context) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setModal(true);
  setWindowTitle("Server List");
}

// Covers a dialog that goes away without OK or Cancel; after either of them this does nothing.
CDlgServerList::~CDlgServerList() { Cleanup(); }

std::string CDlgServerList::Text(const char* section, const char* key) const { return GetLangString(section, key); }

int CDlgServerList::DoModal() {
  // The controls are built here and not in the constructor, because m_bPhoneMode is set between
  // the two and decides which book is read.
  OnInitDialog();
  return exec() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
}

void CDlgServerList::BuildControls() {
  setStyleSheet(kStyle);
  m_Skin.Open(plat::ProgramFolder(), "Data17", this);
  m_Skin.CreateButton("", kOkElement, 0, 0, m_Ok, 1);
  m_Skin.CreateButton("", kCancelElement, 0, 0, m_Cancel, 2);
  m_Skin.LoadBitmap(kBackground, m_Background);
  m_Skin.LoadBitmap(kPhonePicture, m_PhonePicture);
  m_Skin.LoadBitmap(kNumberPicture, m_NumberPicture);
  connect(&m_Ok, &CSkinButton::clicked, this, [this] { OnOK(); });
  connect(&m_Cancel, &CSkinButton::clicked, this, [this] { OnCancel(); });

  m_pCombo = new QComboBox(this);
  m_pCombo->setObjectName("servers");
  m_pCombo->setGeometry(21, 60, 321, 24);
  // Only the user's choice is a selection change; choices made here are not.
  connect(m_pCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnSelChange(); });

  m_pName = new QLineEdit(this);
  m_pName->setObjectName("name");
  m_pName->setMaxLength(30);
  m_pName->setPlaceholderText("Name");
  m_pName->setGeometry(21, 89, 321, 24);

  // The buttons take no focus, so the edit being typed in keeps it when one is clicked. A
  // checkable button has already changed its state when clicked arrives, and the handler gets the
  // new state.
  auto makeButton = [this](UINT id, const char* name, bool checkable) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    b->setCheckable(checkable);
    b->setFocusPolicy(Qt::NoFocus);
    b->setProperty("ctrlId", id);
    return b;
  };
  m_pNew = makeButton(kNewId, "new", true);
  m_pUpdate = makeButton(kUpdateId, "update", false);
  m_pDelete = makeButton(kDeleteId, "delete", false);
  m_pDirectory = makeButton(kDirectoryId, "directory", true);
  m_pDirectory->setText("IP Server");
  // The template's places, in line with the edits above them.
  m_pNew->setGeometry(21, 121, 100, 26);
  m_pUpdate->setGeometry(131, 121, 100, 26);
  m_pDelete->setGeometry(241, 121, 100, 26);
  m_pDirectory->setGeometry(237, 160, 108, 24);
  m_pDirectory->hide();  // the template creates it hidden and nothing shows it
  connect(m_pNew, &QPushButton::clicked, this, [this](bool on) { OnNew(on); });
  connect(m_pUpdate, &QPushButton::clicked, this, [this] { OnUpdate(); });
  connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(m_pDirectory, &QPushButton::clicked, this, [this](bool on) { OnDirectory(on); });

  m_pDirectoryNote = new QLabel(this);
  m_pDirectoryNote->setObjectName("directoryNote");
  m_pDirectoryNote->setWordWrap(true);
  m_pDirectoryNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_pDirectoryNote->setGeometry(21, 156, 321, 38);
  m_pDirectoryNote->hide();

  m_pAddress = new CIpAddressCtrl(this);
  m_pAddress->setObjectName("address");
  m_pAddress->setGeometry(25, 225, 145, 22);
  m_pPort = new QLineEdit(this);
  m_pPort->setObjectName("port");
  m_pPort->setMaxLength(5);
  // Allows up to five digits and also an empty field, so 99999 can be typed; TakeFields applies
  // the real limit. The edit owns the validator.
  m_pPort->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), m_pPort));
  m_pPort->setGeometry(185, 225, 80, 22);
  m_pPhone = new QLineEdit(this);
  m_pPhone->setObjectName("phone");
  m_pPhone->setMaxLength(30);
  // Takes the place of the address field; ShowTcpControls shows one or the other.
  m_pPhone->setGeometry(25, 225, 120, 20);
  m_pPhone->hide();
}

QPushButton* CDlgServerList::Button(UINT id) const {
  switch (id) {
    case kNewId:
      return m_pNew;
    case kUpdateId:
      return m_pUpdate;
    case kDeleteId:
      return m_pDelete;
    case kDirectoryId:
      return m_pDirectory;
    default:
      return nullptr;
  }
}

// The port goes with the address, and the phone number replaces both.
void CDlgServerList::ShowTcpControls(bool tcp) {
  m_pPhone->setVisible(!tcp);
  m_pAddress->setVisible(tcp);
  m_pPort->setVisible(tcp);
}

// Adds the names in the book's order, which makes row n stand for entry n. ShowEntry, OnUpdate and
// OnDelete rely on that.
void CDlgServerList::FillCombo() {
  m_pCombo->clear();
  if (m_bPhoneMode) {
    for (const auto& e : m_PhoneBook.Entries()) m_pCombo->addItem(QString::fromStdString(e.name));
  } else {
    for (const auto& e : m_IpBook.Entries()) m_pCombo->addItem(QString::fromStdString(e.name));
  }
}

void CDlgServerList::OnInitDialog() {
  // Building twice would create a second set of controls and connections.
  if (m_bInitDone) return;
  m_bInitDone = true;
  BuildControls();
  if (TraitsOf(m_ctx.vendor).remoteBackup) {
    // This edition's buttons adjoin without gaps: 21 + 108 = 129 and 129 + 108 = 237. The standard
    // ones are 100 wide and 10 apart.
    m_pNew->setGeometry(21, 119, 108, 28);
    m_pUpdate->setGeometry(129, 119, 108, 28);
    m_pDelete->setGeometry(237, 119, 108, 28);
  }
  setFixedSize(kWidth, kHeight);
  // Placed at (331, 232) of the main window (the screen without one).
  QPoint origin = parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  // Window positions are screen coordinates, so the offset is added to the parent's corner there.
  move(origin + QPoint(kX, kY));

  if (m_bPhoneMode) {
    m_PhoneBook.Read(plat::JoinPath(m_ctx.folder, CPhoneServerBook::kFileName));
    FillCombo();
    m_pCombo->setCurrentIndex(0);
    // Setting the index in code does not call OnSelChange, so the fields are filled explicitly.
    // With an empty book the row check in ShowEntry fails and they stay as they are.
    ShowEntry(0, false);
    setWindowTitle("Server List - Phone");
    ShowTcpControls(false);
    m_bTcpView = false;
  } else {
    m_IpBook.Read(plat::JoinPath(m_ctx.folder, CIpServerBook::kFileName));
    FillCombo();
    m_pCombo->setCurrentIndex(0);
    ShowEntry(0, false);
    setWindowTitle("Server List - TCP/IP");
    ShowTcpControls(true);
    m_bTcpView = true;
  }

  // The directory server runs in the background when the client's settings
  // enable it; its button only becomes usable once it has answered.
  const std::string ini = plat::JoinPath(m_ctx.folder, kClientConfig);
  const int enable =
      static_cast<int>(plat::GetPrivateProfileInt(IpServerKeys::kSection, IpServerKeys::kEnable, 0, ini));
  m_pDirectory->setEnabled(false);
  if (enable != 0 && m_ctx.directory) {
    // Set before Connect, so that the dialog is already in place when answers arrive. Cleanup
    // takes it out again.
    m_ctx.directory->SetListSink(this);
    m_ctx.directory->SetOwner(Hwnd());
    char address[256] = {};
    // Used when the settings file names no address.
    const std::string def = ipserver::DefaultAddress();
    plat::GetPrivateProfileString(IpServerKeys::kSection, IpServerKeys::kAddress, def.c_str(), address, sizeof address,
                                  ini);
    const int port = static_cast<int>(plat::GetPrivateProfileInt(IpServerKeys::kSection, IpServerKeys::kPort,
                                                                 static_cast<int>(ipserver::kDefaultPort), ini));
    m_nConnectTicks = 0;
    // Connect returning true does not yet mean connected: OnTimer polls for that every 500 ms. If
    // it returns false the reason is shown and no timer starts.
    if (m_ctx.directory->Connect(address, port < 0 ? 0u : static_cast<uint32_t>(port)))
      SetTimer(kTimerConnected, 500);
    else
      ShowDirectoryNote(m_ctx.directory->Failure());
  }

  m_pUpdate->setText(QString::fromStdString(Text("RESOUCE", "BtnUpdate")));
  m_pDelete->setText(QString::fromStdString(Text("RESOUCE", "BtnDelete")));
  m_pNew->setText(QString::fromStdString(Text("RESOUCE", "BtnNewAddress")));
}

// Fills the fields from a book entry, or empties them for a new one, and sets which may be edited.
// An existing entry's name is locked, and entry 0 is locked entirely. A row outside the book, such
// as -1 for no selection, leaves the fields untouched.
void CDlgServerList::ShowEntry(int row, bool newEntry) {
  if (m_bPhoneMode) {
    if (newEntry) {
      m_pName->clear();
      m_pPhone->clear();
      m_pName->setEnabled(true);
      m_pPhone->setEnabled(true);
    } else if (row >= 0 && static_cast<size_t>(row) < m_PhoneBook.Count()) {
      const PhoneServerEntry& e = m_PhoneBook.Entry(static_cast<size_t>(row));
      m_pName->setText(QString::fromStdString(e.name));
      m_pPhone->setText(QString::fromStdString(e.number));
      m_pName->setEnabled(false);
      m_pPhone->setEnabled(row != 0);
    }
    return;
  }
  if (newEntry) {
    m_pName->clear();
    m_pAddress->ClearAddress();
    // A new entry starts with port 0, the value TakeFields also reads from an empty field.
    m_pPort->setText("0");
    m_pName->setEnabled(true);
    m_pAddress->setEnabled(true);
    m_pPort->setEnabled(true);
  } else if (row >= 0 && static_cast<size_t>(row) < m_IpBook.Count()) {
    const IpServerEntry& e = m_IpBook.Entry(static_cast<size_t>(row));
    m_pName->setText(QString::fromStdString(e.name));
    m_pAddress->SetAddress(e.octet);
    m_pPort->setText(QString::number(e.port));
    m_pName->setEnabled(false);
    m_pAddress->setEnabled(row != 0);
    m_pPort->setEnabled(row != 0);
  }
}

// The combo shows either book entries or directory entries, and the state of the directory button
// tells which. That is why it is tested before the row is used as a book index.
void CDlgServerList::OnSelChange() {
  const int row = m_pCombo->currentIndex();
  if (m_pDirectory->isChecked()) {
    // Row 0 is the heading; any other row is a directory entry.
    if (row <= 0) return;
    bool ok = false;
    // The row's data is a slot in m_DirectoryItems, stored by AddEntry. The heading carries -1,
    // and the range test turns away a slot whose item has been freed.
    int slot = m_pCombo->itemData(row).toInt(&ok);
    if (!ok || slot < 0 || static_cast<size_t>(slot) >= m_DirectoryItems.size() ||
        !m_DirectoryItems[static_cast<size_t>(slot)])
      return;
    const ipserver::Item& item = *m_DirectoryItems[static_cast<size_t>(slot)];
    m_pName->setText(QString::fromStdString(item.Name()));
    uint32_t octets[4];
    SplitDotted(item.Address(), octets);
    m_pAddress->SetAddress(octets);
    // Directory entries can only be viewed and chosen, so the fields are locked.
    m_pName->setEnabled(false);
    m_pAddress->setEnabled(false);
    m_pPort->setEnabled(false);
    return;
  }
  // Picking an existing entry abandons a new one that was begun; otherwise Update would append
  // instead of changing the chosen row.
  m_bNewEntry = false;
  if (m_pNew->isChecked()) {
    m_pNew->setChecked(false);
    m_pNew->setText(QString::fromStdString(Text("RESOUCE", "BtnNewAddress")));
  }
  ShowEntry(row, false);
}

// Serves both directions of the toggle. Pressed, it empties and unlocks the fields, makes Update
// append, and turns its caption into Cancel. Released, it returns to entry 0. The combo moves to
// row 0 either way.
void CDlgServerList::OnNew(bool checked) {
  m_pNew->setChecked(checked);
  m_pCombo->setCurrentIndex(0);
  m_bNewEntry = checked;
  ShowEntry(0, checked);
  m_pNew->setText(QString::fromStdString(Text("RESOUCE", checked ? "BtnCancel" : "BtnNewAddress")));
}

// Copies the fields into the values the result getters and OnUpdate use, cut to the books' limits.
// Text that is not a number, including an empty port, gives 0.
void CDlgServerList::TakeFields() {
  m_strName = ClampCharacters(m_pName->text().toStdString(), CIpServerBook::kMaxName);
  const uint32_t port = m_pPort->text().toUInt();
  m_nPort = static_cast<int>(port > CIpServerBook::kMaxPort ? CIpServerBook::kMaxPort : port);
  m_strPhone = ClampCharacters(m_pPhone->text().toStdString(), CPhoneServerBook::kMaxNumber);
}

// Changes the book in memory and the combo; OnOK writes the file. In new-entry mode the fields are
// appended, otherwise they replace the current entry.
void CDlgServerList::OnUpdate() {
  // The directory view's rows are not the book's.
  if (m_pDirectory->isChecked()) return;
  const int row = m_pCombo->currentIndex();
  TakeFields();
  if (m_bPhoneMode) {
    PhoneServerEntry e{m_strName, m_strPhone};
    if (m_bNewEntry) {
      // The index of the appended entry is also the number of the row just added at the combo's
      // end, so it can be selected directly.
      size_t index = m_PhoneBook.Append(e);
      m_pCombo->addItem(QString::fromStdString(e.name));
      m_pCombo->setCurrentIndex(static_cast<int>(index));
    } else if (row > 0) {
      // The row is renamed only if the book accepted the change, so the two stay alike.
      if (m_PhoneBook.Update(static_cast<size_t>(row), e)) m_pCombo->setItemText(row, QString::fromStdString(e.name));
    }
    return;
  }
  IpServerEntry e;
  e.name = m_strName;
  m_pAddress->GetAddress(e.octet);
  e.port = static_cast<uint32_t>(m_nPort);
  if (m_bNewEntry) {
    size_t index = m_IpBook.Append(e);
    m_pCombo->addItem(QString::fromStdString(e.name));
    m_pCombo->setCurrentIndex(static_cast<int>(index));
  } else if (row > 0) {
    if (m_IpBook.Update(static_cast<size_t>(row), e)) m_pCombo->setItemText(row, QString::fromStdString(e.name));
  }
}

void CDlgServerList::OnDelete() {
  if (m_pDirectory->isChecked()) return;
  const int row = m_pCombo->currentIndex();
  if (row <= 0) return;  // entry 0 stays, and nothing is selected
  bool removed =
      m_bPhoneMode ? m_PhoneBook.Remove(static_cast<size_t>(row)) : m_IpBook.Remove(static_cast<size_t>(row));
  if (!removed) return;
  // Removed from the combo as well, so that the later rows move up with the entries: after
  // deleting row 2, former row 3 is row 2 in both.
  m_pCombo->removeItem(row);
  m_pCombo->setCurrentIndex(0);
  // Deleting also ends a new entry that was begun, since entry 0 is shown next.
  m_bNewEntry = false;
  if (m_pNew->isChecked()) {
    m_pNew->setChecked(false);
    m_pNew->setText(QString::fromStdString(Text("RESOUCE", "BtnNewAddress")));
  }
  ShowEntry(0, false);
}

// Rows still in the combo keep slot numbers that no longer lead to an item, so OnDirectory clears
// the combo right after calling this.
void CDlgServerList::FreeDirectoryRows() { m_DirectoryItems.clear(); }

// Switches the combo between the directory's entries and the book's. Turning it on only empties
// the combo and sends a request; the rows come later through AddHeading and AddEntry. Turning it
// off refills the combo from the book already in memory, without reading the file again.
void CDlgServerList::OnDirectory(bool checked) {
  m_pDirectory->setChecked(checked);
  if (checked) {
    FreeDirectoryRows();
    m_pCombo->clear();
    if (m_ctx.directory) m_ctx.directory->RequestEntry(0, "");
    return;
  }
  FreeDirectoryRows();
  m_pCombo->clear();
  for (const auto& e : m_IpBook.Entries()) m_pCombo->addItem(QString::fromStdString(e.name));
  m_pCombo->setCurrentIndex(0);
  ShowEntry(0, false);
  setWindowTitle("Server List - TCP/IP");
  ShowTcpControls(true);
  m_bTcpView = true;
  update();
}

void CDlgServerList::AddHeading() {
  // -1 is no valid slot, so the heading can never be taken for an entry.
  m_pCombo->addItem(CIpServerClient::kHeading, -1);
  m_pCombo->setCurrentIndex(m_pCombo->count() - 1);
}

void CDlgServerList::AddEntry(const std::string& rowText, const ipserver::Item& item) {
  // Keeps its own copy, so the row does not depend on how long the caller's item lives. The first
  // entry gets slot 0 although it stands in row 1, below the heading.
  m_DirectoryItems.push_back(std::make_unique<ipserver::Item>(item));
  m_pCombo->addItem(QString::fromStdString(rowText), static_cast<int>(m_DirectoryItems.size() - 1));
}

void CDlgServerList::ShowDirectoryNote(const std::string& why) {
  // An empty reason means there is nothing to report and removes an earlier note.
  if (why.empty()) {
    m_pDirectoryNote->hide();
    return;
  }
  std::string where;
  if (m_ctx.directory && !m_ctx.directory->Address().empty())
    where = " " + m_ctx.directory->Address() + ":" + std::to_string(m_ctx.directory->Port());
  m_pDirectoryNote->setText(QString::fromStdString("IP server" + where + " not reached: " + why));
  m_pDirectoryNote->show();
}

// Two timers run one after the other. The first waits for the connection, then sends the list
// request and starts the second, which waits for the answer. Each counts its own ticks of 500 ms,
// so kNoAnswerTicks / 2 seconds pass before silence is reported.
void CDlgServerList::OnTimer(uintptr_t id) {
  if (!m_ctx.directory) return;
  if (id == kTimerConnected && m_ctx.directory->IsConnected()) {
    KillTimer(kTimerConnected);
    // Takes away a "no answer" shown while the connection was still being made.
    ShowDirectoryNote("");
    m_ctx.directory->RequestList();
    m_nAnswerTicks = 0;
    SetTimer(kTimerAnswered, 500);
  } else if (id == kTimerConnected) {
    // Polling goes on: a slow connection may still come.
    ++m_nConnectTicks;
    // A known failure is more useful than the general message, so it is shown first and without
    // waiting for the tick limit.
    if (!m_ctx.directory->Failure().empty())
      ShowDirectoryNote(m_ctx.directory->Failure());
    else if (m_nConnectTicks >= kNoAnswerTicks)
      ShowDirectoryNote("no answer");
  } else if (id == kTimerAnswered && m_ctx.directory->Answered()) {
    KillTimer(kTimerAnswered);
    m_pDirectory->setEnabled(true);
  } else if (id == kTimerAnswered && ++m_nAnswerTicks >= kNoAnswerTicks) {
    // The server took the connection and says nothing: given up.
    KillTimer(kTimerAnswered);
    DVR_LOG("directory server %s:%u: no answer to the list request", m_ctx.directory->Address().c_str(),
            m_ctx.directory->Port());
    ShowDirectoryNote("no answer to the list request");
    m_ctx.directory->Close();
  }
}

void CDlgServerList::OnOK() {
  if (!m_bPhoneMode) {
    // Set in TCP/IP mode only; in phone mode the number from TakeFields is the result.
    m_strResultAddress = m_pAddress->Dotted();
    m_IpBook.Write(plat::JoinPath(m_ctx.folder, CIpServerBook::kFileName));
  } else {
    m_PhoneBook.Write(plat::JoinPath(m_ctx.folder, CPhoneServerBook::kFileName));
  }
  // A book that cannot be written is logged; the dialog still ends with OK.
  TakeFields();
  // Before accept, so that no timer or directory answer reaches the dialog once it has ended.
  Cleanup();
  QDialog::accept();
}

void CDlgServerList::OnCancel() {
  // The book is not written here, so changes made since it was read are dropped.
  Cleanup();
  QDialog::reject();
}

// Escape arrives here and gets the same cleanup as the Cancel button.
void CDlgServerList::reject() { OnCancel(); }

// Stops the timers and lets go of the directory client. OnOK, OnCancel and the destructor all call
// it, and the flag makes the later calls do nothing.
void CDlgServerList::Cleanup() {
  if (m_bCleanedUp) return;
  m_bCleanedUp = true;
  KillTimer(kTimerConnected);
  KillTimer(kTimerAnswered);
  FreeDirectoryRows();
  if (m_ctx.directory) {
    // The client is not owned by the dialog and may outlive it, so it must not keep this pointer.
    // The test leaves a sink alone that someone else has set since.
    if (m_ctx.directory->ListSink() == this) {
      m_ctx.directory->SetListSink(nullptr);
      m_ctx.directory->SetOwner(0);
    }
    m_ctx.directory->Close();
  }
}

LRESULT CDlgServerList::OnMessage(UINT msg, WPARAM, LPARAM) {
  // Receives the messages sent to the window handle given to SetOwner. A closed connection is only
  // logged, as the entries already received remain usable.
  if (msg == WM_IPSERVER_CLOSED) DVR_LOG("The directory server closed the connection");
  return 0;
}

void CDlgServerList::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_Background.IsEmpty())
    p.fillRect(rect(), QColor(0x1d, 0x21, 0x27));
  else
    m_Background.Draw(p);
  p.setPen(QColor(0xe8, 0xec, 0xf1));
  QFont f("DejaVu Sans");
  f.setPixelSize(11);
  p.setFont(f);
  // The captions are painted, not labels, so they follow m_bTcpView; code that changes the view
  // has to cause a repaint.
  if (m_bTcpView) {
    p.drawText(QRect(25, 200, 145, 18), Qt::AlignLeft | Qt::AlignVCenter, "IP address");
    p.drawText(QRect(185, 200, 145, 18), Qt::AlignLeft | Qt::AlignVCenter, "Port");
  } else {
    if (!m_NumberPicture.IsEmpty()) m_NumberPicture.Draw(p);
    if (!m_PhonePicture.IsEmpty()) m_PhonePicture.Draw(p);
    // A QRect made from two points includes both: 25 to 144 is 120 wide and 225 to 244 is 20 high,
    // exactly the place of the phone field.
    p.fillRect(QRect(QPoint(25, 225), QPoint(144, 244)), QColor(54, 54, 54));
  }
}

void CDlgServerList::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // A drag in progress is dropped when the size changes.
  m_Drag.End();
}

void CDlgServerList::mousePressEvent(QMouseEvent* e) {
  // Only a press the drag helper declines reaches the base class.
  if (!m_Drag.Press(this, e)) QDialog::mousePressEvent(e);
}

void CDlgServerList::mouseMoveEvent(QMouseEvent* e) {
  if (!m_Drag.Move(this, e)) QDialog::mouseMoveEvent(e);
}

void CDlgServerList::mouseReleaseEvent(QMouseEvent* e) {
  m_Drag.End();
  QDialog::mouseReleaseEvent(e);
}
