// Marks of the session that the main frame keeps between its handlers: a
// user-grade answer the Search button asked for (type-8 servers; the
// session takes it once, on its receive thread), and a session lost to the
// network rather than ended by the server. Any thread.
#pragma once
#include <atomic>

class CSessionMarks {
 public:
  void RequestSearchGrade() { m_bSearchGrade = 1; }
  void ClearSearchGrade() { m_bSearchGrade = 0; }
  // True once per request.
  bool TakeSearchGrade() { return m_bSearchGrade.exchange(0) != 0; }

  void SetSessionLost() { m_bSessionLost = 1; }
  bool SessionLost() const { return m_bSessionLost != 0; }

 private:
  std::atomic<int> m_bSearchGrade{0};
  std::atomic<int> m_bSessionLost{0};
};
