# Draws one chart of a study table (the format `fmat import` reads, tab-separated) with R base
# graphics from the raw numbers, for looking at beside the viewer's own export of the same study:
# each copy with its error bars, a value that is not finite breaking its line, and the
# reading-weighted mean over the copies measured with finite numbers. The time points are drawn in
# the order given. Usage: Rscript study_r.R TABLE OUT.png "TIME,TIME,..." [log] [SIZE]
args <- commandArgs(trailingOnly = TRUE)
table <- read.delim(args[1], quote = "", stringsAsFactors = FALSE, na.strings = c("nan", "-nan"))
out <- args[2]
times <- strsplit(args[3], ",")[[1]]
logScale <- length(args) >= 4 && args[4] == "log"
size <- if (length(args) >= 5) as.integer(args[5]) else 512

copies <- unique(table$copy)
value <- function(rows, column) {
  v <- rows[[column]][match(times, rows$time)]
  v[!is.finite(v)] <- NA
  v
}
ys <- lapply(copies, function(c) value(table[table$copy == c, ], "y"))
sigmas <- lapply(copies, function(c) abs(value(table[table$copy == c, ], "sigma")))
counts <- lapply(copies, function(c) value(table[table$copy == c, ], "count"))
weights <- mapply(function(y, s, n) ifelse(is.na(y) | is.na(s) | is.na(n) | n <= 0, 0, n),
                  ys, sigmas, counts, SIMPLIFY = FALSE)
total <- Reduce(`+`, weights)
meanY <- Reduce(`+`, mapply(function(y, w) ifelse(w > 0, y * w, 0), ys, weights, SIMPLIFY = FALSE)) / total
meanS <- sqrt(Reduce(`+`, mapply(function(s, w) ifelse(w > 0, s^2 * w, 0), sigmas, weights,
                                 SIMPLIFY = FALSE)) / total)
ys <- c(ys, list(ifelse(total > 0, meanY, NA)))
sigmas <- c(sigmas, list(ifelse(total > 0, meanS, NA)))
names <- c(copies, "Mean")

shown <- function(v) if (logScale) ifelse(v > 0, v, NA) else v
lows <- mapply(function(y, s) shown(y - s), ys, sigmas, SIMPLIFY = FALSE)
highs <- mapply(function(y, s) ifelse(is.na(shown(y)), NA, shown(y + s)), ys, sigmas, SIMPLIFY = FALSE)
range <- range(unlist(c(lapply(ys, shown), lows, highs)), na.rm = TRUE)

png(out, width = size, height = size)
plot(NA, xlim = c(1, length(times)), ylim = range, log = if (logScale) "y" else "",
     xaxt = "n", xlab = "", ylab = table$analyte[1], main = table$subject[1])
axis(1, at = seq_along(times), labels = times)
colours <- c("#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd")
for (i in seq_along(ys)) {
  y <- shown(ys[[i]])
  colour <- colours[(i - 1) %% length(colours) + 1]
  lines(seq_along(times), y, col = colour)
  points(seq_along(times), y, pch = 15, col = colour)
  low <- lows[[i]]
  if (logScale) low[is.na(low) & !is.na(y)] <- 10^par("usr")[3] # no lower end: to the bottom
  ok <- !is.na(y) & !is.na(highs[[i]])
  arrows(seq_along(times)[ok], low[ok], seq_along(times)[ok], highs[[i]][ok], angle = 90, code = 3,
         length = 0.05, col = colour)
}
legend("topleft", legend = names, col = colours[seq_along(names)], pch = 15, bty = "n")
invisible(dev.off())
