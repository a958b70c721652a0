// The title screen: the title picture, "P Play", "Q Quit" and the ten best scores, and the
// wait for the player's choice.
#pragma once

#include "scores/highscores.h"

#include <cstdint>

// Room for the longest line: an 11-character score, " - " and a 20-character name.
constexpr uint8_t TitleLineCapacity = 34;

// The text of one best-scores line: the score right-aligned to 8 characters, " - ", the name
// right-aligned to 20; a longer score is used whole. Returns its length. Used by ShowTitleMenu.
uint8_t BuildTitleLine(const HighScoreEntry& entry, uint8_t line[TitleLineCapacity]);

// Composes the title screen from HighScoreTable in SecPage, shows it with one whole-page copy
// and waits until LastKey is 'P' or 'Q'. Called by the title loop.
void ShowTitleMenu();
