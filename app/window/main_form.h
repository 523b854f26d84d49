#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/graph/pipeline/filter.h"
#include "app/graph/pipeline/filter_graph.h"
#include "app/graph/tap/sample_grabber.h"
#include "app/window/play_state.h"
#include "app/window/window_layout.h"
#include "frame/frame_capture.h"
#include "frame/repaint_target.h"
#include "quadrelle/bitmap32.h"

class QFileDialog;
class QUrl;
class QFrame;
class QPushButton;

namespace quadrelle {

class TDSTrackBar;
class TFrameViews;
class TPaintBox32;
class TPlayerCommands;
class TPlayPauseButton;
class TTimeDisplay;
class TVideoWindow;

// The program's one window: the open button, the play button, the position bar and the time on
// a tool strip, the video window over Stage3 and Stage2 beside them in the upper band, Stage1
// across the bottom (window_layout.h), or any one of those views alone. It owns the playback
// graph and the frame bitmap that every decoded frame is copied into and every stage is
// painted from.
//
// The controls are public, as a window designer would leave them, so that tests can look at
// and drive the window the way a user sees it.
class TMainForm : public QWidget {
  Q_OBJECT

 public:
  // Asks which movie to open; nothing when the user cancels.
  using TFileChoice = std::function<std::optional<QString>()>;

  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // Replaces the file dialog, for tests.
  void SetFileChoice(TFileChoice fileChoice) { fileChoice_ = std::move(fileChoice); }

  // The open command: asks for a movie, in the folder of the last one, then opens it.
  void Button1Click();
  // Replaces whatever plays with the movie in fileName and starts it. A file that is plainly
  // no movie (a folder, a playlist, a picture, text) is refused before anything changes. What
  // it raises names the file (EFileOpenError).
  void OpenMovie(const QString& fileName);
  // Pauses a playing movie, or lets a paused one go on; an ended one plays again from the start.
  void TogglePause();
  // Every view in its place, or one alone filling the window.
  void ShowViews(TShownViews shown);
  TShownViews ShownViews() const { return shownViews_; }
  void FormClose();
  void FormResize();
  void SampleGrabberBuffer(TSampleGrabber* sender, double sampleTime, const void* buffer,
                           std::int32_t bufferLength, const TFrameLayout& layout);
  void SampleGrabberFrame(TSampleGrabber* sender, double sampleTime, const TFrameWriter& frame);
  void PaintBuffer(TPaintBox32* sender);
  // Window thread: the caption shows the frame bitmap's size, the movie's picture size.
  void ShowFrameSize();

  QFrame* Panel1 = nullptr;
  QPushButton* Button1 = nullptr;
  QFileDialog* OpenDialog = nullptr;
  QFrame* Panel2 = nullptr;
  QFrame* Panel3 = nullptr;
  TFilterGraph FilterGraph;
  TPaintBox32* Stage1 = nullptr;
  TPaintBox32* Stage2 = nullptr;
  TPaintBox32* Stage3 = nullptr;
  TDSTrackBar* TrackBar = nullptr;
  TPlayPauseButton* PlayButton = nullptr;
  TTimeDisplay* TimeDisplay = nullptr;
  TPlayState PlayState;
  TVideoWindow* VideoWindow = nullptr;
  TSampleGrabber SampleGrabber;
  TFilter AVIDecompressor{"AVIDecompressor"};
  TFilter AviSplitter{"AviSplitter"};
  std::unique_ptr<TBitmap32> FrameBitmap;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  void CreateOpenDialog();
  void ConnectComponents();
  void OpenDroppedMovie(const QUrl& url);
  void PlaceWindow();
  void AlignControls();
  void CreatePlayerControls();
  std::optional<QString> ExecuteOpenDialog();
  TPaintBox32* CreateStage(QWidget* parent, const char* name);
  // Streaming thread: what a delivery did that the window must follow.
  void FrameCaptured(const TCaptureResult& result);
  // What a new frame leaves out of date.
  std::array<TRepaintTarget*, 1> FrameViews() const;

  TFileChoice fileChoice_;
  std::unique_ptr<TFrameViews> frameViews_;
  TShownViews shownViews_ = svAll;
  std::unique_ptr<TPlayerCommands> playerCommands_;
};

}  // namespace quadrelle
