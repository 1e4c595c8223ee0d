#pragma once
#include <QString>
#include <vector>

#include "shell/tool.h"

class QWidget;

// Writes the modules found as CSV to `path`, replacing a file there whole or not at
// all; false with the reason in `error` when it cannot.
bool SaveScanResultsFile(const QString& path, const std::vector<FoundModule>& found, QString* error);

// 文件 > 导出扫描结果…: asks where, then saves; a failure is shown in a box.
void ExportScanResultsWithDialog(QWidget* parent, const std::vector<FoundModule>& found);
