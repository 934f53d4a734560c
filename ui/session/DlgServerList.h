// The server address book dialog (skin "Data17"): the TCP/IP book (name,
// address, port) or the phone book (name, number), with New, Update and
// Delete; a directory view that lists the servers a directory server knows;
// and, when ClientConfig.ini enables it, the directory connection running in
// the background. The connect dialog runs it modally and reads the chosen
// entry after OK. The books reach their files only through OK.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/wnd/Wnd.h"
#include "protocol/ServerAddressBook.h"
#include "session/IpServerClient.h"
#include "ui/kit/CaptionDrag.h"
#include "ui/kit/Skin.h"
#include "ui/kit/SkinBitmap.h"
#include "ui/kit/SkinButton.h"

class CIpAddressCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Where the dialog keeps its files and which directory client it drives.
struct ServerListContext {
  std::string folder;  // ipserver.lst, phoneserver.lst and ClientConfig.ini
  DWORD vendor = 0;
  CIpServerClient* directory = nullptr;  // null: no directory
};

class CDlgServerList : public plat::CDialogWnd, public IIpServerListSink {
 public:
  static constexpr int kX = 331, kY = 232, kWidth = 363, kHeight = 305, kCaptionHeight = 53;
  enum Control : UINT {
    kUpdateId = 1553,
    kDeleteId = 1554,
    kNewId = 1567,
    kDirectoryId = 1568,
    kComboId = 1560,
    kNameId = 1561,
    kAddressId = 1562,
    kPortId = 1563,
    kPhoneId = 1564,
  };
  enum Timer : UINT { kTimerConnected = 1, kTimerAnswered = 2 };
  // Timer ticks (500 ms) after which a directory server that neither
  // connected nor failed (timer 1), or that connected and does not answer
  // the list request (timer 2), is said not to answer. Timer 2 then gives up.
  static constexpr int kNoAnswerTicks = 20;

  // All values empty, port 0, TCP/IP view.
  explicit CDlgServerList(const ServerListContext& context, QWidget* parent = nullptr);
  ~CDlgServerList() override;

  // Set by the caller before the dialog runs.
  bool m_bPhoneMode = false;

  // OnInitDialog, then the modal loop; IDOK (1) or IDCANCEL (2).
  int DoModal();
  void OnInitDialog();

  // ---- the exchanged values, read after IDOK ----
  const std::string& ResultAddress() const { return m_strResultAddress; }
  const std::string& Name() const { return m_strName; }
  int Port() const { return m_nPort; }
  const std::string& Phone() const { return m_strPhone; }

  // ---- handlers ----
  void OnSelChange();
  void OnNew(bool checked);
  void OnUpdate();
  void OnDelete();
  void OnDirectory(bool checked);
  void OnOK();
  void OnCancel();
  void OnTimer(uintptr_t id) override;
  // WM_IPSERVER_CLOSED: the directory client tells its owner, this dialog,
  // that the directory server closed the connection.
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Shows an entry of the current book (or empty fields for a new one).
  void ShowEntry(int row, bool newEntry);

  // IIpServerListSink: the directory client's rows go into the combo box.
  void AddHeading() override;
  void AddEntry(const std::string& rowText, const ipserver::Item& item) override;

  // ---- state and controls, for the connect dialog and tests ----
  const CIpServerBook& IpBook() const { return m_IpBook; }
  const CPhoneServerBook& PhoneBook() const { return m_PhoneBook; }
  bool NewEntryFlag() const { return m_bNewEntry; }
  bool TcpView() const { return m_bTcpView; }
  QComboBox* Combo() const { return m_pCombo; }
  QLineEdit* NameEdit() const { return m_pName; }
  CIpAddressCtrl* AddressCtrl() const { return m_pAddress; }
  QLineEdit* PortEdit() const { return m_pPort; }
  QLineEdit* PhoneEdit() const { return m_pPhone; }
  QPushButton* Button(UINT id) const;
  // The line that says why the directory server was not reached (hidden
  // while nothing is wrong).
  QLabel* DirectoryNote() const { return m_pDirectoryNote; }
  CSkinButton& OkButton() { return m_Ok; }
  CSkinButton& CancelButton() { return m_Cancel; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void reject() override;

 private:
  void BuildControls();
  void FillCombo();
  void ShowTcpControls(bool tcp);
  void TakeFields();
  void FreeDirectoryRows();
  void Cleanup();
  // Shows why the directory server was not reached ("" hides the line).
  void ShowDirectoryNote(const std::string& why);
  std::string Text(const char* section, const char* key) const;

  ServerListContext m_ctx;
  std::string m_strName;
  int m_nPort = 0;
  std::string m_strPhone;
  std::string m_strResultAddress;
  bool m_bNewEntry = false;
  bool m_bTcpView = true;
  bool m_bInitDone = false;
  bool m_bCleanedUp = false;
  CIpServerBook m_IpBook;
  CPhoneServerBook m_PhoneBook;
  // Item data of the directory rows (row -> item; the heading has none).
  std::vector<std::unique_ptr<ipserver::Item>> m_DirectoryItems;

  QComboBox* m_pCombo = nullptr;
  QLineEdit* m_pName = nullptr;
  CIpAddressCtrl* m_pAddress = nullptr;
  QLineEdit* m_pPort = nullptr;
  QLineEdit* m_pPhone = nullptr;
  QPushButton* m_pUpdate = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pNew = nullptr;
  QPushButton* m_pDirectory = nullptr;
  QLabel* m_pDirectoryNote = nullptr;
  int m_nConnectTicks = 0;  // timer 1 ticks without a connection
  int m_nAnswerTicks = 0;   // timer 2 ticks without an answer

  CSkin m_Skin;
  CSkinButton m_Ok;
  CSkinButton m_Cancel;
  CSkinBitmap m_Background;     // element 2
  CSkinBitmap m_PhonePicture;   // element 3
  CSkinBitmap m_NumberPicture;  // element 4
  CaptionDrag m_Drag{kCaptionHeight};
};
