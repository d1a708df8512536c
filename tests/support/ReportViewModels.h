#pragma once

#include <QString>
#include <memory>

#include "foundation/Services.h"
#include "viewmodel/BgImgDlg.h"
#include "viewmodel/VmGlucoseAnalyser.h"
#include "viewmodel/VmGlucoseChart.h"
#include "viewmodel/VmGlucoseReportDlg.h"
#include "viewmodel/VmGlucoseReportDlgChart.h"
#include "viewmodel/VmUserGlucose.h"

namespace tk_test {

// The view models a report reads, registered while this lives as the program registers them; the
// header and footer pictures are those of ADataFolder, sized by AImageFileSize.
class TReportViewModels {
 public:
  TReportViewModels(const QString& ADataFolder, const TvmBgImgDlg::TImageFileSize& AImageFileSize) {
    GenericClassList().Add(std::make_unique<TvmGlucoseChart>());
    GenericClassList().Add(std::make_unique<TvmGlucoseAnalyser>());
    GenericClassList().Add(std::make_unique<TvmUserGlucose>());
    GenericClassList().Add(std::make_unique<TvmGlucoseReportDlgChart>());
    GenericClassList().Add(std::make_unique<TvmBgImgDlg>(ADataFolder, AImageFileSize));
    GenericClassList().Add(std::make_unique<TvmGlucoseReportDlg>());
  }
  ~TReportViewModels() {
    GenericClassList().Remove<TvmGlucoseReportDlg>();
    GenericClassList().Remove<TvmBgImgDlg>();
    GenericClassList().Remove<TvmGlucoseReportDlgChart>();
    GenericClassList().Remove<TvmUserGlucose>();
    GenericClassList().Remove<TvmGlucoseAnalyser>();
    GenericClassList().Remove<TvmGlucoseChart>();
  }
  TReportViewModels(const TReportViewModels&) = delete;
  TReportViewModels& operator=(const TReportViewModels&) = delete;
};

}  // namespace tk_test
