// The check-box pop-ups of the KW sensor page: CPopAlarm (template 108,
// alarm outputs 1-8) and CPopCamera (template 136, cameras 1-16). The caller
// sets m_nMask, runs DoModal, and after IDOK reads m_strResult: the checked
// numbers joined by commas ("1,3,5"; empty when none).
#pragma once
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "config/core/kw/KwCheckChoice.h"
#include "platform/wnd/Wnd.h"

class CPopChoice : public plat::CDialogWnd {
 public:
  static constexpr UINT kAll = 2356;
  static constexpr UINT kReset = 2357;
  static constexpr UINT kOK = 2358;
  static constexpr UINT kCancel = 2359;

  ~CPopChoice() override;

  // Moves the dialog to the mouse cursor and checks the boxes of the mask.
  BOOL OnInitDialog();
  // IDOK or IDCANCEL.
  int DoModal();
  void OnBox(int box);
  void OnAll();
  void OnReset();
  void OnOK();
  void OnCancel();

  int Boxes() const { return m_choice.Boxes(); }
  QPushButton* Box(int box) const { return m_boxes[static_cast<size_t>(box)]; }
  QPushButton* Button(UINT id) const;
  const kw::KwCheckChoice& Choice() const { return m_choice; }

  // Tests answer the pop-ups here: the handler gets the opened dialog and
  // returns what DoModal returns (it may press the buttons first). Null: the
  // dialog runs modally.
  static void SetModalHandler(std::function<int(CPopChoice&)> handler);

  std::string m_strResult;
  uint32_t m_nMask = 0;

  // The places and texts of one pop-up's template.
  struct Layout {
    UINT labelId = 0;
    std::string label;
    UINT firstBox = 0;
    int boxes = 8;
    std::string boxFormat;  // "%d" gets the box's number
    int perRow = 4;
    int boxX = 9, boxStep = 38, boxWidth = 35;  // dialog units
    int buttonWidth = 72, buttonStep = 78;
    int cx = 170, cy = 90;
    std::string allText, okText;
  };

 protected:
  CPopChoice(const Layout& layout, QWidget* parent);
  // Which boxes can be used when the dialog opens (empty: all).
  virtual std::vector<bool> EnabledBoxes() const { return {}; }

 private:
  void ShowChecks();

  kw::KwCheckChoice m_choice;
  QLabel* m_pLabel = nullptr;
  std::vector<QPushButton*> m_boxes;
  QPushButton* m_pAll = nullptr;
  QPushButton* m_pReset = nullptr;
  QPushButton* m_pOK = nullptr;
  QPushButton* m_pCancel = nullptr;
};

class CPopAlarm : public CPopChoice {
 public:
  static constexpr UINT kTemplate = 108;
  static constexpr UINT kLabel = 2286;
  static constexpr UINT kFirstBox = 2348;  // 2348-2355
  explicit CPopAlarm(QWidget* parent = nullptr);
};

class CPopCamera : public CPopChoice {
 public:
  static constexpr UINT kTemplate = 136;
  static constexpr UINT kLabel = 2360;
  static constexpr UINT kFirstBox = 2361;  // 2361-2376
  // The camera files of dataFolder say which cameras are enabled.
  explicit CPopCamera(std::string dataFolder, QWidget* parent = nullptr);

 protected:
  std::vector<bool> EnabledBoxes() const override;

 private:
  std::string m_strFolder;
};
