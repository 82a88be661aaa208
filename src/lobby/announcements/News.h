#pragma once
// The lobby's headline ticker: the server's headlines scroll from right to left across a strip
// without end. Each item enters at the strip's right edge and crosses it at `pixelsPerSecond`;
// once the newest has moved one item-length in, the next one follows (the first headline first,
// then any headline at random, repeats allowed), and an item that has left the strip goes.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/Scheduler.h"
#include "engine/Text.h"
#include "lobby/announcements/InfoServices.h"
#include "records/LobbyRecords.h"

namespace ludo::lobby::announcements {

class NewsItem {
 public:
  NewsItem(engine::Text& rt, float width, float pixelsPerSecond, float own_width);
  float GetXPosition() const { return rt.AnchoredPosition().x; }
  float GetWidth() const { return own_width_; }
  // Moves left by the frame's share; false once it has left the strip (and is destroyed).
  bool Step(double dt);

  engine::Text& rt;
  float width;
  float pixelsPerSecond;

 private:
  float own_width_;
};

class News {
 public:
  static constexpr const char* kLayout = "lobby/announcements/News";
  // Seconds a headline takes to cross the strip, as the lobby sets it.
  static constexpr double kLobbyItemDuration = 12;

  // `strip` holds the item template "NewsItem" (a Text, anchored to the strip's right edge).
  News(engine::Node& strip, InfoServices services);
  ~News();
  News(const News&) = delete;
  News& operator=(const News&) = delete;

  // The strip became visible: asks for the headlines (again).
  void Start();
  // The strip went: every item goes with it.
  void Stop();
  // The server's answer: an empty list leaves the strip empty.
  void OnHeadlines(const std::vector<records::HeadlinesDataModel>& headlines);
  // Starts afresh with one message (the application's headline bar).
  void ShowMessage(const std::string& message);
  // One frame of movement.
  void Tick(double dt);

  const std::vector<std::unique_ptr<NewsItem>>& Items() const { return items_; }
  const std::vector<std::string>& FillerItems() const { return fillerItems; }
  // How the next headline is chosen among `count` (tests fix it).
  std::function<size_t(size_t count)> pick;
  // Told when the strip shows (it has headlines) or goes, so the screen can make room for it.
  std::function<void(bool shown)> on_shown;

  double itemDuration = kLobbyItemDuration;
  std::vector<std::string> fillerItems;
  float width = 0;
  float pixelsPerSecond = 0;
  NewsItem* currentNewsItem = nullptr;

 private:
  void Begin(std::vector<std::string> headlines);
  void AddItem(const std::string& headline);
  void ClearItems();
  void ShowStrip(bool shown);
  engine::Routine Run();

  engine::Node& strip_;
  engine::Text& template_;
  engine::Node* window_;  // cuts the items off at the strip's ends
  InfoServices services_;
  std::vector<std::unique_ptr<NewsItem>> items_;
  engine::RoutineId routine_ = 0;
  std::mt19937 random_{std::random_device{}()};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::lobby::announcements
