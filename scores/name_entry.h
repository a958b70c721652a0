// Name entry after a game whose score reaches the best-scores list.
#pragma once

// Asks for a name when Score reaches place 10, enters it and saves the list; else returns.
void EnterHighScoreName();
