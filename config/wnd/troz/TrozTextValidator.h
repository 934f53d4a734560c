// What the TROZ pages' text boxes take as typed: printable ASCII (or digits
// only), a-z turned to upper case where the server stores upper case (type
// 8), and no more than the field's characters. A longer text already in the
// box (a stored value) may be shortened but never lengthened.
#pragma once
#include <QValidator>

class CTrozTextValidator : public QValidator {
 public:
  CTrozTextValidator(int maxChars, bool upper, bool digitsOnly, QObject* parent = nullptr);
  State validate(QString& input, int& pos) const override;

 private:
  int m_nMaxChars;
  bool m_bUpper;
  bool m_bDigitsOnly;
};
