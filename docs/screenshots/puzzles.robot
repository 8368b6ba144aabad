# Boards of the puzzles as the player meets them, half restored under the status texts, played
# through from puzzle 1 to 40 (each solved puzzle unlocks the next). Made by make.sh.
wait 20000
click 300 60
type SPIELER
key enter
wait 8000
# Puzzle 1.
click 102 110
wait 5000
solve 18
move 300 190
wait 100
shot puzzle-01.png
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 2.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 3.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 4.
click 102 110
wait 5000
solve 18
move 300 190
wait 100
shot puzzle-04.png
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 5.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 6.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 7.
click 102 110
wait 5000
solve 18
move 300 190
wait 100
shot puzzle-07.png
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 8.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 9.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 10.
click 102 110
wait 5000
solve 18
move 300 190
wait 100
shot puzzle-10.png
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 11.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 12.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 13.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 14.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 15.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 16.
click 102 110
wait 5000
solve 18
move 300 190
wait 100
shot puzzle-16.png
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 17.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 18.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 19.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 20.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 21.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 22.
click 102 110
wait 5000
solve 18
move 300 190
wait 100
shot puzzle-22.png
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 23.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 24.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 25.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 26.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 27.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 28.
click 102 110
wait 5000
solve 18
move 300 190
wait 100
shot puzzle-28.png
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 29.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 30.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 31.
click 102 110
wait 5000
solve 18
move 300 190
wait 100
shot puzzle-31.png
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 32.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 33.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 34.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 35.
click 102 110
wait 5000
solve 18
move 300 190
wait 100
shot puzzle-35.png
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 36.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 37.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 38.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 39.
click 102 110
wait 5000
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
# Puzzle 40.
click 102 110
wait 5000
solve 18
move 300 190
wait 100
shot puzzle-40.png
solve
wait 5000
click 300 120
wait 5000
click 285 190
wait 5000
