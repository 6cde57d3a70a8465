# Precompiled headers: the standard library, gtest and Qt headers that nearly every file of a target parses
# again. Parsing them was a large part of a clean build's compile time (a file that only includes the Qt
# widget headers takes 8 s under the sanitizers). A library precompiles its set once, or uses the set of a
# library built the same way; the Qt tests, one executable per file, share one set per directory (see
# tests/CMakeLists.txt).
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, which shows a file that forgot an include.

set(ZTQ_PCH_STD
  <algorithm> <array> <cstddef> <cstdint> <cstring> <functional> <map> <memory> <optional> <span>
  <string> <string_view> <utility> <vector>)

# Classes more than a few files of the editor use; each pulls in most of QtCore, QtGui and QWidget.
set(ZTQ_PCH_QT ${ZTQ_PCH_STD}
  <QAction> <QApplication> <QComboBox> <QDialog> <QDir> <QFile> <QFileInfo> <QHBoxLayout> <QHeaderView>
  <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QPainter> <QPushButton> <QStyle> <QTableView> <QTimer>
  <QToolButton> <QVBoxLayout>)

set(ZTQ_PCH_GTEST ${ZTQ_PCH_STD} <gtest/gtest.h>)

set(ZTQ_PCH_QTTEST ${ZTQ_PCH_QT} <QSignalSpy> <QTest>)

# ztq_precompile(TARGET STD|QT|GTEST|QTTEST): the target's files start from that set.
function(ztq_precompile target set)
  target_precompile_headers(${target} PRIVATE ${ZTQ_PCH_${set}})
endfunction()

# ztq_precompile_like(TARGET OTHER): the target uses OTHER's precompiled set instead of building its own. The
# compiler takes a set only when the macros it was built with are defined the same way, so OTHER must be
# built with the same flags and Qt modules (a module more is fine: its macro appears in no header of the set).
function(ztq_precompile_like target other)
  target_precompile_headers(${target} REUSE_FROM ${other})
endfunction()

# A precompiled header the compiler refuses (other flags or macros) would silently cost its parse again.
add_compile_options(-Winvalid-pch)
