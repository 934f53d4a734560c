// An IPv4 address field of four octets (the address control of the server
// list dialog): each octet takes one to three digits and is clamped to 0-255.
// Typing moves on as an address is typed: a dot after digits goes to the
// next octet, and a digit typed into a full octet starts the next one.
#pragma once
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

class QLineEdit;

class CIpAddressCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CIpAddressCtrl(QWidget* parent = nullptr);

  void SetAddress(const uint32_t octets[4]);
  // Empty fields read as 0, larger values as 255.
  void GetAddress(uint32_t octets[4]) const;
  // 0.0.0.0 shown as empty fields.
  void ClearAddress();
  // "%d.%d.%d.%d" of the four fields.
  std::string Dotted() const;
  QLineEdit* Field(int i) const { return m_fields[static_cast<size_t>(i)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<QLineEdit*, 4> m_fields{};
};
