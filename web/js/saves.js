// Saved games on the page: the autosave of each quest in IndexedDB, undo and
// redo, and export and import of a save as a file in the desktop player's
// format. They need the engine's saved games, which it does not have yet, so
// the controls stay hidden and the hooks below do nothing; the player calls
// them at the points where saving belongs.
export function createSaves(/* player, controls */) {
  return {
    // Whether the page shows the save controls.
    available: false,
    // A quest was opened in a new game: the place to offer its autosave.
    questOpened(/* name, bytes */) {},
    // An action (a load, a click) ended and the panes are settled: the
    // place to autosave and to record an undo step.
    actionEnded() {},
  };
}
