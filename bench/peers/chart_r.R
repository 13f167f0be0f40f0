# Draws the viewer's typical chart with R base graphics into a PNG per chart and prints the mean
# processor time per chart in milliseconds. Usage: Rscript chart_r.R [COUNT] [OUTDIR]
args <- commandArgs(trailingOnly = TRUE)
count <- if (length(args) >= 1) as.integer(args[1]) else 50
outdir <- if (length(args) >= 2) args[2] else tempdir()

times <- paste0("T", 0:7)
copies <- list(
  c(12.0, 15.5, 21.0, 30.2, 41.0, 38.5, 33.0, 27.5),
  c(10.5, 16.0, 23.5, 28.0, 44.5, 40.0, 31.0, 25.0),
  c(13.5, 14.0, 19.5, 33.0, 39.0, 36.0, 35.5, 29.0))
series <- c(copies, list(Reduce(`+`, copies) / 3))
sigma <- 2.5
colours <- c("#1f77b4", "#ff7f0e", "#2ca02c", "#d62728")

draw <- function(path) {
  png(path, width = 256, height = 256)
  lo <- min(sapply(series, min)) - sigma
  hi <- max(sapply(series, max)) + sigma
  plot(NA, xlim = c(1, 8), ylim = c(lo, hi), xaxt = "n", xlab = "", ylab = "IL-6", main = "Subject 01")
  axis(1, at = 1:8, labels = times)
  for (i in seq_along(series)) {
    y <- series[[i]]
    lines(1:8, y, col = colours[i])
    points(1:8, y, pch = 15, col = colours[i])
    arrows(1:8, y - sigma, 1:8, y + sigma, angle = 90, code = 3, length = 0.05, col = colours[i])
  }
  invisible(dev.off())
}

draw(file.path(outdir, "warmup.png"))
used <- system.time(for (i in seq_len(count)) draw(file.path(outdir, sprintf("chart%03d.png", i))))
cat(sprintf("%.3f\n", (used[["user.self"]] + used[["sys.self"]]) * 1000 / count))
