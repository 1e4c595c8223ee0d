/*
 * Writes the found modules as CSV through SaveWholeFile, and offers this as a menu command that
 * asks for a path, adds a missing suffix and shows any failure in a box.
 */
#include "platform/window/scan_export.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <string>

#include "link/scan_results.h"
#include "platform/desktop/save_whole.h"

bool SaveScanResultsFile(const QString& path, const std::vector<FoundModule>& found, QString* error) {
  return SaveWholeFile(path, QByteArray::fromStdString(ScanResultsCsv(found)), error);
}

void ExportScanResultsWithDialog(QWidget* parent, const std::vector<FoundModule>& found) {
  const QString title = QCoreApplication::translate("ScanExport", "导出扫描结果");
  // With no modules found, no dialog opens; a note asks the user to scan first.
  if (found.empty()) {
    QMessageBox::information(parent, title,
                             QCoreApplication::translate("ScanExport", "还没有扫描到模块：请先扫描模块或全面扫描。"));
    return;
  }
  // File names stay as they are in every language.
  const QString suggested = QDir::home().filePath(
      QStringLiteral("扫描结果-%1.csv").arg(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss")));
  QString path =
      QFileDialog::getSaveFileName(parent, title, suggested, QCoreApplication::translate("ScanExport", "CSV 文件 (*.csv)"));
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  // Only a name with no suffix gets ".csv", so "results" becomes "results.csv", while
  // "results.txt" is left as it is.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
  QString error;
  // The reason SaveWholeFile gives is shown as it is.
  if (!SaveScanResultsFile(path, found, &error)) QMessageBox::warning(parent, title, error);
}
