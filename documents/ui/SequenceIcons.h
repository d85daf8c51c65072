// The pictures of the sequence windows' speed buttons, drawn rather than
// loaded so that they scale with nothing to ship.
#pragma once

#include <QIcon>

// `button` counts the speed buttons from 1 (New) to 10 (Help); any other
// number gives an empty picture.
[[nodiscard]] QIcon SpeedButtonIcon(int button);
