// The camera list of the LX recording page: one row per camera (row 0 the
// header, columns 0 and 1 the number and name), one column per recording
// value, each value picked from an in-place list; a right click on a value
// offers "Apply to all", which copies it to every camera.
//
// The grid shows what the page writes; what the user picks goes to the page
// through ICameraListOwner at once.
#pragma once
#include <QPointer>
#include <string>
#include <vector>

#include "platform/wnd/GridCtrl.h"

#include <QMenu>

// The page behind the camera list.
class ICameraListOwner {
 public:
  virtual ~ICameraListOwner() = default;
  // Camera rows 1 .. CameraCount().
  virtual int CameraCount() const = 0;
  // The highest frame rate the normal, motion and sensor lists offer for a
  // camera, and the pre-alarm list's.
  virtual int ListCeiling(int camera) const = 0;
  virtual int PreAlarmListLimit(int camera) const = 0;
  // Texts of compression mode 0 and of the enhanced mode.
  virtual std::string NormalCompression() const = 0;
  virtual std::string EnhancedCompression() const = 0;
  // An in-place edit ended with that text in the camera's cell.
  virtual void OnCellEdited(int camera, int col, const std::string& text) = 0;
  // "Apply to all" wrote the column's text into every camera row.
  virtual void OnAppliedToAll(int col) = 0;
  // StoreToPage: a camera's cell as the list shows it.
  virtual void TakeCell(int camera, int col, const std::string& text) = 0;
};

class CCameraListGrid : public plat::CGridCtrl {
  Q_OBJECT

 public:
  // Columns of the recording values.
  static constexpr int kQuality = 2;
  static constexpr int kNormal = 3;
  static constexpr int kMotion = 4;
  static constexpr int kSensor = 5;
  static constexpr int kPreAlarm = 6;
  static constexpr int kPreDuration = 7;
  static constexpr int kPostDuration = 8;
  static constexpr int kCompression = 9;
  static constexpr int kColumns = 10;
  static constexpr unsigned kValueMenu = 461;
  static constexpr unsigned kApplyToAllCommand = 32771;

  explicit CCameraListGrid(QWidget* parent = nullptr);
  ~CCameraListGrid() override;

  void SetOwner(ICameraListOwner* owner) { m_pOwner = owner; }

  // The items of a column's list for a camera, in the order shown.
  std::vector<std::string> ListItems(int col, int camera) const;
  void FillInPlaceList(int col, QListWidget& list) override;
  // Every camera's cells of the value columns go to the owner's TakeCell.
  void StoreToPage();
  // "Apply to all" for the focus cell.
  void OnChooseValue();
  // The value menu while it is open (null otherwise).
  QMenu* ValueMenu() const { return m_menu; }

 protected:
  QWidget* CreateListEditor(int row, int col, const QRect& cellRect, Qt::Alignment align,
                            const std::string& text) override;
  void OnRButtonUp(const QPoint& point) override;

 private:
  ICameraListOwner* m_pOwner = nullptr;
  QPointer<QMenu> m_menu;
};
