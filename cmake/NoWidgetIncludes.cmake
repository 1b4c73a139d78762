# Fails when a file of a library that may not use widgets includes a widget
# header. Run by the build (cmake -P) before the library's files are compiled:
#   -DLIBRARY=<library> -DFILES=<file listing the library's files> -DSTAMP=<file>
#   -DWIDGETS_DIR=<QtWidgets headers> -DOTHER_DIRS=<QtCore|QtGui|QtPrintSupport headers>
# A widget header is any header of QtWidgets (<QWidget>, <QtWidgets/QWidget>,
# <qwidget.h>) that QtCore/QtGui do not have as well, and the printing dialogs
# that QtPrintSupport builds on widgets.
cmake_minimum_required(VERSION 3.21)
file(GLOB widget_headers RELATIVE ${WIDGETS_DIR} ${WIDGETS_DIR}/*)
string(REPLACE "|" ";" other_dirs "${OTHER_DIRS}")
set(print_dialogs QAbstractPrintDialog QPageSetupDialog QPrintDialog QPrintPreviewDialog
    QPrintPreviewWidget qabstractprintdialog.h qpagesetupdialog.h qprintdialog.h
    qprintpreviewdialog.h qprintpreviewwidget.h)

file(STRINGS ${FILES} files)
set(found "")
foreach(file ${files})
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
    set(widget FALSE)
    if(header MATCHES "^QtWidgets(/|$)")
      set(widget TRUE)
    elseif(header MATCHES "^(QtPrintSupport/)?([^/]+)$" AND CMAKE_MATCH_2 IN_LIST print_dialogs)
      set(widget TRUE)
    elseif(header IN_LIST widget_headers)
      set(widget TRUE)
      foreach(dir ${other_dirs})
        if(EXISTS ${dir}/${header})
          set(widget FALSE)
        endif()
      endforeach()
    endif()
    if(widget)
      string(APPEND found "  ${file}: #include <${header}>\n")
    endif()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR
    "${LIBRARY} must not use widgets, but these files include widget headers:\n${found}"
    "A file that uses widgets belongs in the folder of a library marked WIDGETS "
    "in the table in SOURCE/CMakeLists.txt.")
endif()
file(TOUCH ${STAMP})
