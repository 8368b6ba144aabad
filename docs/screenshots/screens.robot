# The screenshots of docs/screenshots: a first puzzle from the menu to the highscore tables.
# Start-up: the intro's click and name (a build whose intro names the player at once meets
# them in the menu, where they do nothing).
wait 20000
click 300 60
type SPIELER
key enter
wait 8000
move 300 60
wait 100
shot menu.png

# Puzzle 1, half restored, with a piece in the hand.
click 102 110
wait 3000
solve 21
move 150 90
wait 100
shot board-half-solved.png

# The hint question, answered no.
key space
wait 300
shot hint-question.png
click 175 104
wait 3000

# The in-game menu with the grid lines switched on, then back to the board.
click 150 100 right
wait 300
click 56 122
wait 200
move 120 145
wait 100
shot game-menu.png
click 56 135
wait 300

# The rest of the puzzle, the completion screen and the puzzle's table.
solve
wait 3000
move 300 120
wait 100
shot completion.png
click 300 120
wait 3000
move 300 60
wait 100
shot result-table.png
click 285 190
wait 3000

# The highscore screens from the menu: the table of puzzle 1 (chosen with the left arrow),
# then all puzzles.
click 70 120
wait 300
click 168 150
wait 3000
move 300 60
wait 100
shot highscores-puzzle.png
click 285 190
wait 300
move 300 60
wait 100
shot highscores-all.png
click 285 190
wait 3000
