/*
 * Holds the report's two fixed HTML texts as raw string literals whose "{name}" slots are filled
 * by name through the renderer's fill function, not through a format library. The page carries its
 * stylesheet inline and links no other stylesheet or script. The GPU block is repeated once per
 * adapter, and the joined blocks go into the page's {gpus} slot; the CPU feature spans go into
 * {features}.
 */
#include "detect/html_templates.hpp"

namespace corvalite::report_templates {

// The stylesheet's own braces are not slots: fill takes, for instance, everything from the brace
// after ":root" to the next closing brace as a candidate name, finds no slot by that name and
// copies the brace unchanged, so CSS rules need no doubling. Each confidence span pairs the class
// "confidence" with a lower-cased level, matching the .confidence.high, .medium and .low rules. A
// slot added here must also be supplied by the renderer, or its braces and name appear literally
// in the page.
const char* const kHtmlPage = R"HTML(<!DOCTYPE html>
<html lang="en">
<head>
    <meta charset="UTF-8">
    <meta name="viewport" content="width=device-width, initial-scale=1.0">
    <title>Corvalite Report</title>
    <style>
        :root {
            --bg-primary: #0f172a;
            --bg-secondary: #1e293b;
            --bg-tertiary: #334155;
            --text-primary: #f1f5f9;
            --text-secondary: #94a3b8;
            --accent-blue: #3b82f6;
            --accent-green: #22c55e;
            --accent-yellow: #eab308;
            --accent-red: #ef4444;
            --border: #334155;
        }
        
        * {
            margin: 0;
            padding: 0;
            box-sizing: border-box;
        }
        
        body {
            font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif;
            background: var(--bg-primary);
            color: var(--text-primary);
            line-height: 1.6;
            padding: 2rem;
        }
        
        .container {
            max-width: 900px;
            margin: 0 auto;
        }
        
        header {
            text-align: center;
            padding: 2rem 0;
            border-bottom: 1px solid var(--border);
            margin-bottom: 2rem;
        }
        
        h1 {
            font-size: 2.5rem;
            font-weight: 700;
            background: linear-gradient(135deg, var(--accent-blue), #8b5cf6);
            -webkit-background-clip: text;
            -webkit-text-fill-color: transparent;
            margin-bottom: 0.5rem;
        }
        
        .timestamp {
            color: var(--text-secondary);
            font-size: 0.9rem;
        }
        
        .section {
            background: var(--bg-secondary);
            border-radius: 12px;
            padding: 1.5rem;
            margin-bottom: 1.5rem;
            border: 1px solid var(--border);
        }
        
        .section h2 {
            font-size: 1.25rem;
            margin-bottom: 1rem;
            color: var(--accent-blue);
            display: flex;
            align-items: center;
            gap: 0.5rem;
        }
        
        .component {
            background: var(--bg-tertiary);
            border-radius: 8px;
            padding: 1rem;
            margin-bottom: 1rem;
        }
        
        .component h3 {
            font-size: 1rem;
            margin-bottom: 0.75rem;
            color: var(--text-primary);
        }
        
        table {
            width: 100%;
            border-collapse: collapse;
        }
        
        td {
            padding: 0.5rem;
            border-bottom: 1px solid var(--border);
        }
        
        td:first-child {
            color: var(--text-secondary);
            width: 40%;
        }
        
        .confidence {
            display: inline-block;
            padding: 0.25rem 0.75rem;
            border-radius: 999px;
            font-size: 0.875rem;
            font-weight: 600;
        }
        
        .confidence.high {
            background: rgba(34, 197, 94, 0.2);
            color: var(--accent-green);
        }
        
        .confidence.medium {
            background: rgba(234, 179, 8, 0.2);
            color: var(--accent-yellow);
        }
        
        .confidence.low {
            background: rgba(239, 68, 68, 0.2);
            color: var(--accent-red);
        }
        
        .features {
            display: flex;
            flex-wrap: wrap;
            gap: 0.5rem;
            margin-top: 0.5rem;
        }
        
        .feature-tag {
            background: var(--bg-tertiary);
            padding: 0.25rem 0.5rem;
            border-radius: 4px;
            font-size: 0.75rem;
            color: var(--text-secondary);
        }
        
        footer {
            text-align: center;
            padding: 2rem 0;
            color: var(--text-secondary);
            font-size: 0.875rem;
        }
    </style>
</head>
<body>
    <div class="container">
        <header>
            <h1>Corvalite Report</h1>
            <p class="timestamp">Generated: {timestamp}</p>
        </header>
        
        <div class="section">
            <h2>🖥️ System</h2>
            <table>
                <tr><td>Hostname</td><td>{hostname}</td></tr>
                <tr><td>Operating System</td><td>{os_name} {os_version}</td></tr>
                <tr><td>Kernel</td><td>{kernel}</td></tr>
                <tr><td>Architecture</td><td>{architecture}</td></tr>
                <tr><td>User</td><td>{user}</td></tr>
                <tr><td>Locale</td><td>{locale}</td></tr>
            </table>
        </div>
        
        <div class="section">
            <h2>⚡ CPU</h2>
            <div class="component">
                <h3>{cpu_brand}</h3>
                <table>
                    <tr><td>Vendor</td><td>{cpu_vendor}</td></tr>
                    <tr><td>Architecture</td><td>{cpu_architecture}</td></tr>
                    <tr><td>Cores / Threads</td><td>{physical_cores} / {logical_cores}</td></tr>
                    <tr><td>Base Frequency</td><td>{frequency_mhz} MHz</td></tr>
                    <tr><td>Virtualization</td><td>{virtualization}</td></tr>
                    <tr><td>Performance Score</td><td>{performance_score}</td></tr>
                </table>
                <div class="features">
                    {features}
                </div>
            </div>
        </div>
        
        <div class="section">
            <h2>💾 Memory</h2>
            <table>
                <tr><td>Total</td><td>{memory_total} GB</td></tr>
                <tr><td>Available</td><td>{memory_available} GB</td></tr>
                <tr><td>Used</td><td>{memory_used} GB ({memory_used_percent}%)</td></tr>
                <tr><td>Type</td><td>{memory_type}</td></tr>
                <tr><td>Speed</td><td>{memory_speed}</td></tr>
                <tr><td>Channels</td><td>{memory_channels}</td></tr>
            </table>
        </div>
        
        <div class="section">
            <h2>🎮 GPU(s)</h2>
            {gpus}
        </div>
        
        <div class="section">
            <h2>✅ Detection Confidence</h2>
            <table>
                <tr>
                    <td>Overall</td>
                    <td><span class="confidence {overall_class}">{overall}</span></td>
                </tr>
                <tr>
                    <td>GPU Detection</td>
                    <td><span class="confidence {gpu_class}">{gpu}</span></td>
                </tr>
                <tr>
                    <td>CPU Detection</td>
                    <td><span class="confidence {cpu_class}">{cpu}</span></td>
                </tr>
                <tr>
                    <td>RAM Detection</td>
                    <td><span class="confidence {ram_class}">{ram}</span></td>
                </tr>
            </table>
        </div>
        
        <footer>
            <p>Generated by Corvalite CLI v{version}</p>
            <p>{results_site}</p>
        </footer>
    </div>
</body>
</html>)HTML";

// Begins with a line feed and ends on indentation, so blocks appended back to back each start on a
// new line inside the GPU section. The heading is the primary marker, a space, then the name, so a
// non-primary adapter's heading starts with a space. VRAM gets a fixed " GB" suffix, but TDP and
// TFLOPS carry no unit here: the renderer supplies the "W" or a fallback word. Only the fp16
// figure is shown.
const char* const kHtmlGpuBlock = R"HTML(
                <div class="component">
                    <h3>{primary_marker} {name}</h3>
                    <table>
                        <tr><td>Vendor</td><td>{vendor}</td></tr>
                        <tr><td>VRAM</td><td>{vram} GB</td></tr>
                        <tr><td>Architecture</td><td>{architecture}</td></tr>
                        <tr><td>CUDA Cores</td><td>{cuda_cores}</td></tr>
                        <tr><td>Compute Capability</td><td>{compute_capability}</td></tr>
                        <tr><td>TDP</td><td>{tdp}</td></tr>
                        <tr><td>Est. TFLOPS (FP16)</td><td>{tflops}</td></tr>
                    </table>
                </div>
                )HTML";

}  // namespace corvalite::report_templates
