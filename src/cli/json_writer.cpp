#include "cli/json_writer.h"

#include <nlohmann/json.hpp>

#include "host/cp1251.h"

namespace beresta {

nlohmann::json StateJson(Engine& engine, HeadlessHost& host) {
  using nlohmann::json;
  json doc;
  doc["story"] = Cp1251ToUtf8(host.StoryText());
  json bold = json::array();
  for (const auto& r : host.BoldRanges()) bold.push_back({r.start, r.length});
  doc["bold"] = bold;
  doc["selection"] = {host.Selection().start, host.Selection().length};
  json links = json::array();
  for (const TLink& l : host.LinkList())
    links.push_back(
        {{"target", Cp1251ToUtf8(l.LinkTarget)}, {"start", l.LinkStart}, {"length", l.LinkLength}});
  doc["links"] = links;
  doc["log"] = Cp1251ToUtf8(host.Log());
  json inventory = json::array();
  for (const std::string& line : host.InventoryLines()) inventory.push_back(Cp1251ToUtf8(line));
  doc["inventory"] = inventory;
  json items = json::array();
  for (const auto& item : engine.inventory_table())
    items.push_back({{"name", Cp1251ToUtf8(item.name)}, {"held", item.held}});
  doc["items"] = items;
  json variables = json::array();
  for (const auto& v : engine.variable_table())
    variables.push_back({{"name", Cp1251ToUtf8(v.name)},
                         {"string", v.is_string},
                         {"value", Cp1251ToUtf8(v.value.Text())}});
  doc["variables"] = variables;
  json labels = json::array();
  for (const room& r : engine.room_table())
    labels.push_back({{"name", Cp1251ToUtf8(r.name)}, {"line", r.line}});
  doc["labels"] = labels;
  json errors = json::array();
  for (const std::string& e : host.Errors()) errors.push_back(Cp1251ToUtf8(e));
  doc["errors"] = errors;
  return doc;
}

}  // namespace beresta
