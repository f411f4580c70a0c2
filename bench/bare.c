/* The yardstick of the start-up benchmark: a C program that starts, writes a line and ends. */
#include <stdio.h>

int main(void) {
  puts("{}");
  return 0;
}
