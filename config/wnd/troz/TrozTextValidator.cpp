/*
 * Cleans typed or pasted text in place, refusing it only when what remains is too long.
 */
#include "config/wnd/troz/TrozTextValidator.h"

CTrozTextValidator::CTrozTextValidator(int maxChars, bool upper, bool digitsOnly, QObject* parent)
    : QValidator(parent), m_nMaxChars(maxChars), m_bUpper(upper), m_bDigitsOnly(digitsOnly) {}

QValidator::State CTrozTextValidator::validate(QString& input, int& pos) const {
  QString kept;
  int newPos = pos;
  for (int i = 0; i < input.size(); ++i) {
    ushort c = input.at(i).unicode();
    const bool allowed = m_bDigitsOnly ? (c >= '0' && c <= '9') : (c >= 0x20 && c <= 0x7E);
    if (!allowed) {
      // Each character dropped before the cursor pulls it back: digits only, "1a2" with pos 2
      // becomes "12" with pos 1.
      if (i < pos) --newPos;
      continue;
    }
    if (m_bUpper && c >= 'a' && c <= 'z') c = static_cast<ushort>(c - 'a' + 'A');
    kept.append(QChar(c));
  }
  if (kept.size() > m_nMaxChars) return Invalid;
  input = kept;
  pos = newPos;
  return Acceptable;
}
