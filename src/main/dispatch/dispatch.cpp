/*
 * Finds a page command by name and runs it. The first lookup groups pointers to the table's rows
 * by name length, and later ones compare within a single group.
 */
#include "src/main/dispatch/dispatch.h"

#include <array>
#include <vector>

namespace tovik::app {
namespace {

// Names are 8 to 24 bytes long; a name's length picks the few rows it can be.
constexpr std::size_t kLongestName = 24;
using LengthGroups = std::array<std::vector<const shell::Command*>, kLongestName + 1>;

const LengthGroups& length_groups() {
  static const LengthGroups groups = [] {
    LengthGroups g;
    // at() throws for a name longer than kLongestName, so raise that constant before adding one.
    for (const shell::Command& row : command_table()) g.at(row.name.size()).push_back(&row);
    return g;
  }();
  return groups;
}

}  // namespace

const shell::Command* find_command(std::string_view name) {
  // This check must precede the unchecked [] below, whose last valid index is 24.
  if (name.size() > kLongestName) return nullptr;
  for (const shell::Command* row : length_groups()[name.size()])
    if (row->name == name) return row;
  return nullptr;
}

bool dispatch_command(shell::Invoke call) {
  const shell::Command* row = find_command(call.command);
  if (row == nullptr || !row->built()) return false;
  // The row lies in the table, not in the call, so it survives the move.
  shell::run_command(*row, std::move(call));
  return true;
}

bool dispatch_command_entry(shell::Invoke&& call) { return dispatch_command(std::move(call)); }

}  // namespace tovik::app
